// The one unit that compiles stb_image_write for the tests' PNG output.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
