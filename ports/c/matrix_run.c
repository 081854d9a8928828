/* fileno, fstat and clock_gettime are POSIX, beyond C17; madvise and
 * MADV_HUGEPAGE are Linux's. */
#define _DEFAULT_SOURCE

#include "matrix_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "matrix files are little-endian and are read straight into memory"
#endif

enum { vector_alignment = 64 };

/* Arrays from 64 KiB up lie on whole 2 MiB pages, advised as transparent
 * huge pages, as the C++ programs' do: one page fault and one TLB entry per
 * 2 MiB instead of 512. The advice is ignored where the system has none. */
#define huge_page_bytes ((uint64_t)2 << 20)
#define huge_page_threshold ((uint64_t)64 << 10)

_Noreturn void fail(void) { exit(EXIT_FAILURE); }

float *allocate_floats(int64_t count) {
    const uint64_t bytes = (uint64_t)count * sizeof(float);
    const uint64_t alignment = bytes >= huge_page_threshold ? huge_page_bytes : vector_alignment;
    /* aligned_alloc wants a multiple of the alignment. */
    const uint64_t rounded = (bytes + alignment - 1) / alignment * alignment;
    if (count <= 0 || rounded > SIZE_MAX) fail();
    float *memory = aligned_alloc((size_t)alignment, (size_t)rounded);
    if (memory == NULL) fail();
#ifdef MADV_HUGEPAGE
    if (alignment == huge_page_bytes) madvise(memory, (size_t)rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

static int64_t element_count(int32_t n) { return (int64_t)n * n; }

/* Reads one byte of every 4 KiB page. On virtual machines the first access
 * of a process to a page that the system filled (by a read into it) can
 * still cost a fault in the host, several microseconds a page; paying it
 * here keeps it out of the timed kernel. */
static void touch_every_page(const float *values, int64_t count) {
    const volatile unsigned char *bytes = (const volatile unsigned char *)values;
    const int64_t size = count * (int64_t)sizeof(float);
    for (int64_t offset = 0; offset < size; offset += 4096) (void)bytes[offset];
}

/* The length of the regular file behind stream, or -1 where it cannot be
 * known in advance (a pipe, a device): there the read alone finds a short
 * file. */
static int64_t regular_file_length(FILE *stream) {
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return (int64_t)status.st_size;
}

matrix read_matrix(const char *path) {
    FILE *file = fopen(path, "rb");
    if (file == NULL) {
        fputs("Error: File not found\n", stderr);
        fail();
    }
    matrix m = {0, NULL};
    if (fread(&m.n, sizeof m.n, 1, file) != 1 || m.n <= 0) fail();

    /* Refuse a file too short for its declared side before allocating for
     * it, so that a damaged header cannot reserve memory for absent data. */
    const int64_t count = element_count(m.n);
    const int64_t length = regular_file_length(file);
    if (length >= 0 && (length - (int64_t)sizeof m.n) / (int64_t)sizeof(float) < count) fail();

    m.values = allocate_floats(count);
    if (fread(m.values, sizeof(float), (size_t)count, file) != (size_t)count) fail();
    fclose(file);
    touch_every_page(m.values, count);
    return m;
}

matrix zero_matrix(int32_t n) {
    const int64_t count = element_count(n);
    matrix m = {n, allocate_floats(count)};
    memset(m.values, 0, (size_t)count * sizeof(float));
    return m;
}

two_operands read_two_operands(void) {
    const matrix a = read_matrix("M1.dat");
    const matrix b = read_matrix("M2.dat");
    if (a.n != b.n) fail();
    return (two_operands){a, b, zero_matrix(a.n)};
}

struct timespec read_clock(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

double elapsed_ms(struct timespec start, struct timespec end) {
    const int64_t nanoseconds =
        (int64_t)(end.tv_sec - start.tv_sec) * 1000000000 + (end.tv_nsec - start.tv_nsec);
    return (double)nanoseconds / 1e6;
}

static void write_matrix(const char *path, matrix m) {
    FILE *file = fopen(path, "wb");
    if (file == NULL) fail();
    const size_t count = (size_t)element_count(m.n);
    const int written = fwrite(&m.n, sizeof m.n, 1, file) == 1 &&
                        fwrite(m.values, sizeof(float), count, file) == count;
    /* fclose flushes what is still buffered, so a full device shows here. */
    if (fclose(file) != 0 || !written) fail();
}

/* The shortest decimal that reads back as ms itself. */
static void format_shortest(char *text, size_t size, double ms) {
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(text, size, "%.*g", digits, ms);
        if (strtod(text, NULL) == ms) return;
    }
}

int finish_run(matrix result, double ms) {
    write_matrix("M3.dat", result);
    char number[32];
    format_shortest(number, sizeof number, ms);
    printf("{\"execution_time_ms\": %s}\n", number);
    if (fflush(stdout) != 0 || ferror(stdout)) fail();
    return EXIT_SUCCESS;
}
