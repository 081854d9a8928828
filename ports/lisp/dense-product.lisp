;;;; dense-product: M3 = M1 * M2, with the i-k-j loops.

(in-package :matrix-run)

;;; single-float times single-float is a single-float: each product is
;;; rounded before it is added, as the loops have it.
(defun multiply (n a b c)
  (declare (optimize (speed 3) (safety 0) (debug 0))
           (type floats a b c) (type (integer 0 46340) n))
  (dotimes (i n c)
    (let ((row-i (* i n)))
      (dotimes (k n)
        (let ((x (aref a (+ row-i k)))
              (row-k (* k n)))
          (dotimes (j n)
            (setf (aref c (+ row-i j)) (+ (* (aref b (+ row-k j)) x) (aref c (+ row-i j))))))))))

(define-program "dense-product"
  (multiple-value-bind (n a b c) (read-two-operands)
    (multiple-value-bind (result ms) (time-kernel (lambda () (multiply n a b c)))
      (finish n result ms))))
