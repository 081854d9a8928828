#lang racket/base
;; dense-addition: M3 = M1 + M2, element by element.
(require racket/flonum racket/unsafe/ops "matrix-run.rkt")

(define (add a b c)
  (for ([i (in-range (flvector-length c))])
    (unsafe-flvector-set! c i (flsingle (unsafe-fl+ (unsafe-flvector-ref a i) (unsafe-flvector-ref b i)))))
  c)

(run (lambda ()
       (define-values (n a b c) (read-two-operands))
       (define-values (result ms) (time-kernel (lambda () (add a b c))))
       (finish n result ms)))
