/* The banner of the shelf, as data: the C preprocessor puts the version in, and the
   directives below mean the same to the assembler of every ELF processor. */
#include "shelf_version.h"

        .section .rodata
        .globl shelf_banner
        .type shelf_banner, %object
shelf_banner:
        .asciz "shelf " SHELF_VERSION
        .size shelf_banner, . - shelf_banner

        .section .note.GNU-stack, "", %progbits
