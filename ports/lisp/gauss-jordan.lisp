;;;; gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
;;;; partial pivoting on the n-by-2n augmented matrix [T | I].

(in-package :matrix-run)

;;; A pivot column whose largest magnitude is at most this is singular.
(defconstant +singular-threshold+ 1f-12)

(declaim (inline swap-rows divide-row subtract-scaled-row))

(defun swap-rows (w first second width)
  (declare (optimize (speed 3) (safety 0) (debug 0)) (type floats w) (type index first second width))
  (dotimes (c width)
    (rotatef (aref w (+ first c)) (aref w (+ second c)))))

;;; A true division per element, never a multiplication by the reciprocal.
(defun divide-row (w row pivot width)
  (declare (optimize (speed 3) (safety 0) (debug 0))
           (type floats w) (type index row width) (type single-float pivot))
  (dotimes (c width)
    (setf (aref w (+ row c)) (/ (aref w (+ row c)) pivot))))

(defun subtract-scaled-row (w row pivot-row factor width)
  (declare (optimize (speed 3) (safety 0) (debug 0))
           (type floats w) (type index row pivot-row width) (type single-float factor))
  (dotimes (c width)
    (setf (aref w (+ row c)) (- (aref w (+ row c)) (* (aref w (+ pivot-row c)) factor)))))

(defun invert (n a)
  "The inverse of the matrix A of side N, or nil when it is singular."
  (declare (optimize (speed 3) (safety 0) (debug 0))
           (type floats a) (type (integer 1 46340) n))
  (let* ((width (* 2 n))
         (w (zeros (* n width))))
    (declare (type floats w))
    (dotimes (r n)
      (replace w a :start1 (* r width) :start2 (* r n) :end2 (* (1+ r) n))
      (setf (aref w (+ (* r width) n r)) 1f0))
    (dotimes (i n)
      ;; Strictly greater: ties keep the upper row and a NaN never wins.
      (let ((best (abs (aref w (+ (* i width) i))))
            (pivot i)
            (row-i (* i width)))
        (loop for r from (1+ i) below n
              for magnitude = (abs (aref w (+ (* r width) i)))
              when (> magnitude best) do (setf best magnitude pivot r))
        ;; Not (not (> best threshold)): a NaN best carries on.
        (when (or (< best +singular-threshold+) (= best +singular-threshold+))
          (return-from invert nil))
        (when (/= pivot i) (swap-rows w row-i (* pivot width) width))
        (divide-row w row-i (aref w (+ row-i i)) width)
        (dotimes (r n)
          (let ((factor (aref w (+ (* r width) i))))
            ;; also -0; a NaN factor is not zero and is applied
            (unless (or (= r i) (= factor 0f0))
              (subtract-scaled-row w (* r width) row-i factor width))))))
    (let ((inverse (make-array (* n n) :element-type 'single-float)))
      (dotimes (r n inverse)
        (replace inverse w :start1 (* r n) :start2 (+ (* r width) n) :end2 (* (1+ r) width))))))

(define-program "gauss-jordan"
  (multiple-value-bind (n a) (read-matrix "T.dat")
    (multiple-value-bind (inverse ms) (time-kernel (lambda () (invert n a)))
      (unless inverse (fail))
      (finish n inverse ms))))
