;;;; dense-addition: M3 = M1 + M2, element by element.

(in-package :matrix-run)

(defun add (a b c)
  (declare (optimize (speed 3) (safety 0) (debug 0)) (type floats a b c))
  (dotimes (i (length c) c)
    (setf (aref c i) (+ (aref a i) (aref b i)))))

(define-program "dense-addition"
  (multiple-value-bind (n a b c) (read-two-operands)
    (multiple-value-bind (result ms) (time-kernel (lambda () (add a b c)))
      (finish n result ms))))
