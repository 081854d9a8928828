#lang racket/base
;; dense-product: M3 = M1 * M2, with the i-k-j loops.
(require racket/flonum racket/unsafe/ops "matrix-run.rkt")

;; Each product is rounded to single before it is added (the exact double
;; product added unrounded would be a fused multiply-add), then the sum.
(define (multiply n a b c)
  (for ([i (in-range n)])
    (define row-i (unsafe-fx* i n))
    (for ([k (in-range n)])
      (define x (unsafe-flvector-ref a (unsafe-fx+ row-i k)))
      (define row-k (unsafe-fx* k n))
      (for ([j (in-range n)])
        (define product (flsingle (unsafe-fl* (unsafe-flvector-ref b (unsafe-fx+ row-k j)) x)))
        (unsafe-flvector-set! c (unsafe-fx+ row-i j)
                              (flsingle (unsafe-fl+ product (unsafe-flvector-ref c (unsafe-fx+ row-i j))))))))
  c)

(run (lambda ()
       (define-values (n a b c) (read-two-operands))
       (define-values (result ms) (time-kernel (lambda () (multiply n a b c))))
       (finish n result ms)))
