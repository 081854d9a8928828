#lang racket/base
;; What the three programs share: the matrix files, the monotonic clock, the
;; timing line and the one way a run fails (exit status 1, nothing on
;; standard output, M3.dat untouched).
;;
;; Matrices are flvectors of doubles, each holding a single; flsingle rounds
;; a double to single, so a double sum, difference, quotient or product of
;; two singles, flsingle'd, is the single operation's result.
(require racket/flonum racket/unsafe/ops)
(provide (struct-out exn:run-failed) fail zeros read-matrix read-two-operands time-kernel finish run)

(struct exn:run-failed exn:fail ())
(define (fail) (raise (exn:run-failed "run failed" (current-continuation-marks))))

;; The most read at once from a pipe, whose length is not known in advance:
;; a damaged header cannot make the reader ask for gigabytes first.
(define read-chunk-bytes (* 16 1024 1024))

(define (zeros count) (make-flvector count 0.0))

(define (read-exactly port size)
  (let loop ([chunks '()] [got 0])
    (if (>= got size)
        (apply bytes-append (reverse chunks))
        (let ([chunk (read-bytes (min read-chunk-bytes (- size got)) port)])
          (when (eof-object? chunk) (fail))
          (loop (cons chunk chunks) (+ got (bytes-length chunk)))))))

;; The length of a regular file, or #f where it is not one (a pipe).
(define (regular-file-length path)
  (define status (file-or-directory-stat path))
  (and (= (bitwise-and (hash-ref status 'mode) #o170000) #o100000) (hash-ref status 'size)))

;; Reads one matrix file: (values n elements).
(define (read-matrix path)
  (define port
    (with-handlers ([exn:fail:filesystem?
                     (lambda (_)
                       (write-string "Error: File not found\n" (current-error-port))
                       (fail))])
      (open-input-file path)))
  (define n (integer-bytes->integer (read-exactly port 4) #t #f))
  (unless (> n 0) (fail))
  (define size (* 4 n n))
  (define length (regular-file-length path))
  (when (and length (< length (+ 4 size))) (fail)) ; before taking memory
  (define data (read-exactly port size))
  (close-input-port port)
  (define elements (make-flvector (* n n)))
  (for ([i (in-range (* n n))])
    (flvector-set! elements i (floating-point-bytes->real data #f (* 4 i) (+ (* 4 i) 4))))
  (values n elements))

;; M1.dat and M2.dat, of one side length, and a zeroed result for them.
(define (read-two-operands)
  (define-values (n a) (read-matrix "M1.dat"))
  (define-values (m b) (read-matrix "M2.dat"))
  (unless (= n m) (fail))
  (values n a b (zeros (* n n))))

;; Calls kernel once: (values its result, its wall time in ms).
(define (time-kernel kernel)
  (define start (current-inexact-monotonic-milliseconds))
  (define result (kernel))
  (values result (- (current-inexact-monotonic-milliseconds) start)))

(define (write-matrix path n elements)
  (define data (make-bytes (+ 4 (* 4 n n))))
  (integer->integer-bytes n 4 #t #f data 0)
  (for ([i (in-range (* n n))])
    (real->floating-point-bytes (flvector-ref elements i) 4 #f data (+ 4 (* 4 i))))
  (call-with-output-file path #:exists 'truncate/replace
    (lambda (port) (write-bytes data port) (flush-output port))))

;; Writes M3.dat, then the timing line (number->string: the shortest decimal
;; that reads back as the same double).
(define (finish n elements ms)
  (write-matrix "M3.dat" n elements)
  (write-string (string-append "{\"execution_time_ms\": " (number->string ms) "}\n"))
  (flush-output))

;; Runs the program; any failure ends it with exit status 1.
(define (run body)
  (with-handlers ([(lambda (_) #t) (lambda (_) (exit 1))])
    (body)))
