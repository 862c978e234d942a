// The part of zbar's C API that the decoder uses, as zbar.h (0.23) declares
// it: libzbar.so.0 is opened at run time, so only the runtime package
// (libzbar0) is needed, and not libzbar-dev, which brings ImageMagick's and
// X11's development files. These are declarations only: nothing links them.
#pragma once

namespace zbar {
extern "C" {

typedef enum zbar_symbol_type_e {
    ZBAR_NONE = 0,
    ZBAR_UPCA = 12,
    ZBAR_I25 = 25,
} zbar_symbol_type_t;

typedef enum zbar_config_e {
    ZBAR_CFG_ENABLE = 0,
    ZBAR_CFG_MIN_LEN = 0x20,
} zbar_config_t;

typedef struct zbar_symbol_s zbar_symbol_t;
typedef struct zbar_image_s zbar_image_t;
typedef struct zbar_image_scanner_s zbar_image_scanner_t;
typedef void(zbar_image_cleanup_handler_t)(zbar_image_t* image);

const char* zbar_get_symbol_name(zbar_symbol_type_t sym);
zbar_symbol_type_t zbar_symbol_get_type(const zbar_symbol_t* symbol);
const char* zbar_symbol_get_data(const zbar_symbol_t* symbol);
unsigned int zbar_symbol_get_data_length(const zbar_symbol_t* symbol);
const zbar_symbol_t* zbar_symbol_next(const zbar_symbol_t* symbol);
zbar_image_t* zbar_image_create(void);
void zbar_image_destroy(zbar_image_t* image);
const zbar_symbol_t* zbar_image_first_symbol(const zbar_image_t* image);
void zbar_image_set_format(zbar_image_t* image, unsigned long format);
void zbar_image_set_size(zbar_image_t* image, unsigned width, unsigned height);
void zbar_image_set_data(zbar_image_t* image, const void* data, unsigned long data_byte_length,
                         zbar_image_cleanup_handler_t* cleanup_hndlr);
zbar_image_scanner_t* zbar_image_scanner_create(void);
void zbar_image_scanner_destroy(zbar_image_scanner_t* scanner);
int zbar_image_scanner_set_config(zbar_image_scanner_t* scanner, zbar_symbol_type_t symbology,
                                  zbar_config_t config, int value);
int zbar_scan_image(zbar_image_scanner_t* scanner, zbar_image_t* image);

} // extern "C"

// zbar.h's macro, as a function: a picture format's four letters as one code.
constexpr unsigned long zbar_fourcc(char a, char b, char c, char d) {
    return static_cast<unsigned long>(static_cast<unsigned char>(a)) |
           (static_cast<unsigned long>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<unsigned long>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(d)) << 24);
}

} // namespace zbar
