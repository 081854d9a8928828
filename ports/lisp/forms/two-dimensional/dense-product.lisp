;;;; dense-product, another form of the same loops: the matrices as
;;;; two-dimensional arrays, (aref c i j), with the same declarations.

(in-package :matrix-run)

(deftype square () '(simple-array single-float (* *)))

(defun multiply (n a b c)
  (declare (optimize (speed 3) (safety 0) (debug 0))
           (type square a b c) (type (integer 0 46340) n))
  (dotimes (i n c)
    (dotimes (k n)
      (let ((x (aref a i k)))
        (dotimes (j n)
          (setf (aref c i j) (+ (* (aref b k j) x) (aref c i j))))))))

;;; The flat elements as an n-by-n array, and back: the storage is the same
;;; row-major vector.
(defun square (n values)
  (let ((square (make-array (list n n) :element-type 'single-float)))
    (replace (sb-ext:array-storage-vector square) values)
    square))

(define-program "dense-product"
  (multiple-value-bind (n a b c) (read-two-operands)
    (let ((a (square n a)) (b (square n b)) (c (square n c)))
      (multiple-value-bind (result ms) (time-kernel (lambda () (multiply n a b c)))
        (finish n (sb-ext:array-storage-vector result) ms)))))
