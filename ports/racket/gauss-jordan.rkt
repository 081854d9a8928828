#lang racket/base
;; gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
;; partial pivoting on the n-by-2n augmented matrix [T | I].
(require racket/flonum racket/unsafe/ops "matrix-run.rkt")

;; A pivot column whose largest magnitude is at most this is singular.
(define singular-threshold (flsingle 1e-12))

(define (swap-rows! w first second width)
  (for ([c (in-range width)])
    (define kept (unsafe-flvector-ref w (unsafe-fx+ first c)))
    (unsafe-flvector-set! w (unsafe-fx+ first c) (unsafe-flvector-ref w (unsafe-fx+ second c)))
    (unsafe-flvector-set! w (unsafe-fx+ second c) kept)))

;; A true division per element, never a multiplication by the reciprocal.
(define (divide-row! w row pivot width)
  (for ([c (in-range width)])
    (unsafe-flvector-set! w (unsafe-fx+ row c) (flsingle (unsafe-fl/ (unsafe-flvector-ref w (unsafe-fx+ row c)) pivot)))))

;; Each product is rounded to single before it is subtracted.
(define (subtract-scaled-row! w row pivot-row factor width)
  (for ([c (in-range width)])
    (define product (flsingle (unsafe-fl* (unsafe-flvector-ref w (unsafe-fx+ pivot-row c)) factor)))
    (unsafe-flvector-set! w (unsafe-fx+ row c)
                          (flsingle (unsafe-fl- (unsafe-flvector-ref w (unsafe-fx+ row c)) product)))))

;; The inverse, or #f when the matrix is singular.
(define (invert n a)
  (define width (* 2 n))
  (define w (zeros (* n width)))
  (for ([r (in-range n)])
    (for ([c (in-range n)])
      (flvector-set! w (+ (* r width) c) (flvector-ref a (+ (* r n) c))))
    (flvector-set! w (+ (* r width) n r) 1.0))
  (let/ec return
    (for ([i (in-range n)])
      ;; Strictly greater: ties keep the upper row and a NaN never wins.
      (define-values (best pivot)
        (for/fold ([best (flabs (flvector-ref w (+ (* i width) i)))] [pivot i])
                  ([r (in-range (add1 i) n)])
          (define magnitude (flabs (flvector-ref w (+ (* r width) i))))
          (if (fl> magnitude best) (values magnitude r) (values best pivot))))
      (when (fl<= best singular-threshold) (return #f)) ; a NaN best carries on
      (define row-i (* i width))
      (unless (= pivot i) (swap-rows! w row-i (* pivot width) width))
      (divide-row! w row-i (flvector-ref w (+ row-i i)) width)
      (for ([r (in-range n)])
        (define factor (flvector-ref w (+ (* r width) i)))
        ;; also -0; a NaN factor is not zero and is applied
        (unless (or (= r i) (fl= factor 0.0))
          (subtract-scaled-row! w (* r width) row-i factor width))))
    (define inverse (make-flvector (* n n)))
    (for* ([r (in-range n)] [c (in-range n)])
      (flvector-set! inverse (+ (* r n) c) (flvector-ref w (+ (* r width) n c))))
    inverse))

(run (lambda ()
       (define-values (n t) (read-matrix "T.dat"))
       (define-values (inverse ms) (time-kernel (lambda () (invert n t))))
       (unless inverse (fail))
       (finish n inverse ms)))
