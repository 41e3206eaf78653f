# The shape g++ leaves for the linker: in .text.unlikely, an empty ".cold" clone (a frame
# description covering no code) right before another function's real cold code, so that both
# descriptions start at one address.
	.text
	.globl	main
	.type	main, @function
main:
	.cfi_startproc
	xorl	%eax, %eax
	ret
	.cfi_endproc
	.size	main, .-main

	.section	.text.unlikely,"ax",@progbits
	.type	empty.cold, @function
empty.cold:
	.cfi_startproc
	.cfi_endproc
	.size	empty.cold, 0
	.type	real.cold, @function
real.cold:
	.cfi_startproc
	nop
	ret
	.cfi_endproc
	.size	real.cold, .-real.cold

	.section	.note.GNU-stack,"",@progbits
