// utility/addressSanitizer.h
// VQ_ADDRESS_SANITIZER is 1 in a build checked by the address sanitizer (either compiler).
#ifndef VQ_UTILITY_ADDRESSSANITIZER_H
#define VQ_UTILITY_ADDRESSSANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define VQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VQ_ADDRESS_SANITIZER
#define VQ_ADDRESS_SANITIZER 0
#endif

#endif
