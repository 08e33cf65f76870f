// utility/x86Kernels.h
// VQ_X86_KERNELS is 1 where the AVX2 and AVX-512 kernels can be built (x86); elsewhere the
// plain-vector forms, which any target compiles, are the one path. All forms give the same bits.
#ifndef VQ_UTILITY_X86KERNELS_H
#define VQ_UTILITY_X86KERNELS_H

#ifndef VQ_X86_KERNELS
#if defined(__x86_64__) || defined(__i386__)
#define VQ_X86_KERNELS 1
#else
#define VQ_X86_KERNELS 0
#endif
#endif

#endif
