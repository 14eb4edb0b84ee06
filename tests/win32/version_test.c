/* Reads the version resource of each DLL named on the command line back
 * with GetFileVersionInfo, as Explorer and installers do, and checks it
 * against pcd_version() of the pcd.dll it is linked with: version 0.1.0 must
 * show as 0.1.0.0 in the fixed numbers and in the strings, and the original
 * file name must be the DLL's.
 *   version_test.exe <dll> [<dll>...]                                      */
#include <pellicorde/pcd.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Mismatches are counted rather than ending the run: main passes each argument to check, which
   adds to this count directly or through fail, and a nonzero count at the end becomes exit code 1.
   A DLL whose resource cannot be read skips only its own remaining comparisons, so the later ones
   are still looked at. */
static int failures;

static void fail(const char* file, const char* what, const char* got, const char* expected) {
    printf("version_test: %s: %s is '%s', expected '%s'\n", file, what, got, expected);
    ++failures;
}

/* Moves past each separator of either kind, so "out/bin\pcd.dll" gives "pcd.dll". Without a
   separator the whole path comes back; the result points into path. */
static const char* base_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

/* Looks only in the 040904B0 string table. A missing or empty value gives "", so callers can
   compare without a null test; any other result points into block and ends with it. */
static const char* string_value(void* block, const char* key) {
    char path[128];
    char* value = NULL;
    UINT length = 0;
    snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", key);
    if (!VerQueryValueA(block, path, (void**)&value, &length) || length == 0) return "";
    return value;
}

static void check(const char* file, unsigned major, unsigned minor, unsigned patch,
                  const char* expected) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    void* block;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    char got[64];
    static const char* const filled[] = {"CompanyName", "FileDescription", "LegalCopyright",
                                         "ProductName", "InternalName"};
    if (size == 0) {
        printf("version_test: %s has no version resource (error %lu)\n", file, GetLastError());
        ++failures;
        return;
    }
    block = malloc(size);
    /* The order matters: block is filled before it is queried, and length is tested before fixed
       is read. If malloc failed, the free below gets NULL, which does nothing. */
    if (block == NULL || !GetFileVersionInfoA(file, 0, size, block) ||
        !VerQueryValueA(block, "\\", (void**)&fixed, &length) || length < sizeof *fixed) {
        printf("version_test: %s: GetFileVersionInfo or VerQueryValue failed\n", file);
        ++failures;
        free(block);
        return;
    }
    if (fixed->dwSignature != 0xFEEF04BDu) fail(file, "the fixed signature", "?", "0xFEEF04BD");
    snprintf(got, sizeof got, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
             fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
             fixed->dwFileVersionLS & 0xFFFF);
    /* Each DWORD packs two 16-bit numbers, high half first: 0.1.0 needs MS 0x00000001 and LS 0.
       Shifting patch leaves the low half zero, so a nonzero fourth number fails too. */
    if (fixed->dwFileVersionMS != (major << 16 | minor) || fixed->dwFileVersionLS != patch << 16)
        fail(file, "the fixed file version", got, expected);
    snprintf(got, sizeof got, "%lu.%lu.%lu.%lu", fixed->dwProductVersionMS >> 16,
             fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16,
             fixed->dwProductVersionLS & 0xFFFF);
    if (fixed->dwProductVersionMS != (major << 16 | minor) ||
        fixed->dwProductVersionLS != patch << 16)
        fail(file, "the fixed product version", got, expected);
    if (fixed->dwFileType != VFT_DLL) fail(file, "the file type", "not VFT_DLL", "VFT_DLL");
    if (strcmp(string_value(block, "FileVersion"), expected) != 0)
        fail(file, "FileVersion", string_value(block, "FileVersion"), expected);
    if (strcmp(string_value(block, "ProductVersion"), expected) != 0)
        fail(file, "ProductVersion", string_value(block, "ProductVersion"), expected);
    /* Case is ignored, as Windows does for file names. */
    if (_stricmp(string_value(block, "OriginalFilename"), base_name(file)) != 0)
        fail(file, "OriginalFilename", string_value(block, "OriginalFilename"), base_name(file));
    for (size_t i = 0; i < sizeof filled / sizeof filled[0]; ++i)
        if (string_value(block, filled[i])[0] == '\0') fail(file, filled[i], "", "a text");
    /* By now got holds the product version, not the file version. */
    printf("version_test: %s: %s, \"%s\"\n", base_name(file), got,
           string_value(block, "FileDescription"));
    /* Freed last, since fixed and the strings point into it. */
    free(block);
}

int main(int argc, char** argv) {
    unsigned major, minor, patch;
    char expected[64];
    if (argc < 2) {
        printf("usage: version_test.exe <dll> [<dll>...]\n");
        return 2;
    }
    /* Three numbers must be read, but text after the third is not looked at. */
    if (sscanf(pcd_version(), "%u.%u.%u", &major, &minor, &patch) != 3) {
        printf("version_test: pcd_version() is '%s', not MAJOR.MINOR.PATCH\n", pcd_version());
        return 1;
    }
    snprintf(expected, sizeof expected, "%u.%u.%u.0", major, minor, patch);
    for (int i = 1; i < argc; ++i) check(argv[i], major, minor, patch, expected);
    if (failures != 0) return 1;
    printf("version_test: %d DLLs carry version %s\n", argc - 1, expected);
    return 0;
}
