// CallWithWords for x86: the arguments are pushed right to left and ESP is
// compared before and after the call. EBX, ESI and EDI are preserved by any
// Windows callee.
#include "dll.h"

// int __cdecl pcd_call_with_words(FARPROC fn, int count, const UINT_PTR* words, UINT_PTR* result)
asm(R"(
    .text
    .p2align 4
    .globl _pcd_call_with_words
_pcd_call_with_words:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %ecx
    movl 16(%ebp), %esi
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:
    movl %esp, %edi
    movl 8(%ebp), %eax
    call *%eax
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %esp, %eax
    subl %edi, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" int __cdecl pcd_call_with_words(FARPROC fn, int count, const UINT_PTR* words,
                                           UINT_PTR* result);

namespace wintest {

static_assert(sizeof(UINT_PTR) == 4, "x86 build");

int CallWithWords(FARPROC fn, int count, const UINT_PTR* words, UINT_PTR* result) {
    return pcd_call_with_words(fn, count, words, result);
}

}  // namespace wintest
