/* Read by C and by the assembler's preprocessor alike. */
#define SHELF_VERSION "1.3"
