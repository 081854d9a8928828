#lang racket/base
;; dense-product, another form of the same loops: the matrices as
;; f32vectors (ffi/vector, elements stored as singles), so that the store
;; rounds each sum; each product still rounded by flsingle before it is added.
(require ffi/vector racket/flonum racket/unsafe/ops "matrix-run.rkt")

(define (multiply n a b c)
  (for ([i (in-range n)])
    (define row-i (unsafe-fx* i n))
    (for ([k (in-range n)])
      (define x (f32vector-ref a (unsafe-fx+ row-i k)))
      (define row-k (unsafe-fx* k n))
      (for ([j (in-range n)])
        (define product (flsingle (unsafe-fl* (f32vector-ref b (unsafe-fx+ row-k j)) x)))
        (f32vector-set! c (unsafe-fx+ row-i j)
                        (unsafe-fl+ product (f32vector-ref c (unsafe-fx+ row-i j)))))))
  c)

(define (singles values)
  (define vector (make-f32vector (flvector-length values)))
  (for ([i (in-range (flvector-length values))]) (f32vector-set! vector i (flvector-ref values i)))
  vector)

(define (doubles vector)
  (for/flvector #:length (f32vector-length vector) ([i (in-range (f32vector-length vector))])
    (f32vector-ref vector i)))

(run (lambda ()
       (define-values (n a b c) (read-two-operands))
       (define-values (a* b* c*) (values (singles a) (singles b) (singles c)))
       (define-values (result ms) (time-kernel (lambda () (multiply n a* b* c*))))
       (finish n (doubles result) ms)))
