// CallWithWords for x86-64: word i goes to [RSP + 8 i] at the call, so the
// first four also sit in the home area the callee may use, and are loaded
// into RCX, RDX, R8 and R9; the rest are the stack arguments. RSP is compared
// before and after the call. RBX, RSI, RDI and R12 are preserved by any
// Windows callee.
#include "dll.h"

// int pcd_call_with_words(FARPROC fn, int count, const UINT_PTR* words, UINT_PTR* result)
asm(R"(
    .text
    .p2align 4
    .globl pcd_call_with_words
pcd_call_with_words:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    movq %rcx, %rax
    movq %r9, %r12
    movslq %edx, %rcx
    movq %r8, %rsi
    movq %rcx, %rbx
    cmpq $4, %rbx
    jge 1f
    movq $4, %rbx
1:
    leaq 15(,%rbx,8), %rbx
    andq $-16, %rbx
    subq %rbx, %rsp
    xorq %rdx, %rdx
2:
    cmpq %rcx, %rdx
    jge 3f
    movq (%rsi,%rdx,8), %r8
    movq %r8, (%rsp,%rdx,8)
    incq %rdx
    jmp 2b
3:
    movq %rsp, %rdi
    movq (%rsp), %rcx
    movq 8(%rsp), %rdx
    movq 16(%rsp), %r8
    movq 24(%rsp), %r9
    call *%rax
    movq %rax, (%r12)
    movq %rsp, %rax
    subq %rdi, %rax
    leaq -32(%rbp), %rsp
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret
)");

extern "C" int pcd_call_with_words(FARPROC fn, int count, const UINT_PTR* words,
                                   UINT_PTR* result);

namespace wintest {

static_assert(sizeof(UINT_PTR) == 8, "x86-64 build");

int CallWithWords(FARPROC fn, int count, const UINT_PTR* words, UINT_PTR* result) {
    return pcd_call_with_words(fn, count, words, result);
}

}  // namespace wintest
