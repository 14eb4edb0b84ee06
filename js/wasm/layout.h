/* The layout table of the C interface's records that glue.c exports: each
 * record's name, size and fields (C name, offset, kind). The JavaScript
 * binding reads it from the module; the tests' native helper reads the same
 * table to set fields by name. */
#ifndef PELLICORDE_JS_LAYOUT_H
#define PELLICORDE_JS_LAYOUT_H

#include <pellicorde/pcd.h>

/* Kinds of field, as the binding converts them. */
enum {
    FIELD_END = 0,
    FIELD_INT = 1,     /* int or int32_t */
    FIELD_UINT = 2,    /* unsigned or uint32_t */
    FIELD_BOOL = 3,    /* int holding 0 or 1 */
    FIELD_FLOAT = 4,   /* float */
    FIELD_DOUBLE = 5,  /* double */
    FIELD_SIZE = 6,    /* size_t */
    FIELD_POINTER = 7, /* any pointer */
    FIELD_STRING = 8,  /* const char*, zero-terminated, NULL for none */
    FIELD_INT64 = 9,   /* int64_t, a safe integer in JavaScript */
    FIELD_AUTO_INT = 10,   /* int32_t, or "auto" for PCD_MACRO_AUTO */
    FIELD_AUTO_INT64 = 11  /* int64_t, or "auto" for PCD_MACRO_AUTO */
};

typedef struct pcd_js_field {
    const char* name; /* the C name; the binding derives its own */
    unsigned offset;
    unsigned kind;
} pcd_js_field;

typedef struct pcd_js_record {
    const char* name; /* the C type's name */
    unsigned size;
    const pcd_js_field* fields; /* ending with kind FIELD_END */
} pcd_js_record;

/* The records, ending with a null name. Constant. */
PCD_API const pcd_js_record* pcd_js_records(void);

/* The binding's per-call scratch memory (8-byte aligned) and its size: not
 * an allocation, so bytes in use do not count it. */
PCD_API void* pcd_js_scratch(void);
PCD_API size_t pcd_js_scratch_size(void);

/* Bytes of the heap in use by live allocations. */
PCD_API size_t pcd_js_bytes_in_use(void);

#endif
