;;;; What the three programs share: the matrix files, the monotonic clock,
;;;; the timing line and the one way a run fails (exit status 1, nothing on
;;;; standard output, M3.dat untouched).

(defpackage :matrix-run
  (:use :common-lisp)
  (:export #:floats #:index #:run-failed #:zeros #:read-matrix #:read-two-operands
           #:time-kernel #:finish #:define-program #:main))

(in-package :matrix-run)

;;; Matrices of side n, row-major: element (r, c) at index r * n + c.
(deftype floats () '(simple-array single-float (*)))
(deftype index () `(integer 0 (,array-dimension-limit)))

(define-condition run-failed (error) ()
  (:documentation "The run cannot go on; it ends with exit status 1."))

(defun fail () (error 'run-failed))

;;; The most read at once from a pipe, whose length is not known in advance:
;;; a damaged header cannot make the reader ask for gigabytes first.
(defconstant +read-chunk-bytes+ (* 16 1024 1024))

(defun zeros (count)
  (make-array count :element-type 'single-float :initial-element 0f0))

(defun little-endian-int32 (bytes offset)
  (declare (type (simple-array (unsigned-byte 8) (*)) bytes) (type index offset))
  (let ((value (logior (aref bytes offset) (ash (aref bytes (+ offset 1)) 8)
                       (ash (aref bytes (+ offset 2)) 16) (ash (aref bytes (+ offset 3)) 24))))
    (if (logbitp 31 value) (- value (ash 1 32)) value)))

;;; The length of a regular file, or nil where it is not one (a pipe).
(defun regular-file-length (stream)
  (multiple-value-bind (ok device inode mode links uid gid rdev size)
      (sb-unix:unix-fstat (sb-sys:fd-stream-fd stream))
    (declare (ignore device inode links uid gid rdev))
    (and ok (= (logand mode #o170000) #o100000) size)))

(defun read-bytes (stream count)
  (let ((bytes (make-array count :element-type '(unsigned-byte 8))))
    (loop with done = 0
          while (< done count)
          do (let ((got (read-sequence bytes stream :start done
                                                    :end (min count (+ done +read-chunk-bytes+)))))
               (when (= got done) (fail))
               (setf done got)))
    bytes))

(defun read-matrix (path)
  "The side length and elements of the matrix file at PATH."
  (let ((stream (handler-case (open path :element-type '(unsigned-byte 8))
                  (file-error ()
                    (write-string (format nil "Error: File not found~%") *error-output*)
                    (finish-output *error-output*)
                    (fail)))))
    (with-open-stream (stream stream)
      (let ((n (little-endian-int32 (read-bytes stream 4) 0)))
        (when (<= n 0) (fail))
        (let ((size (* 4 n n))
              (length (regular-file-length stream)))
          (when (and length (< length (+ 4 size))) (fail)) ; before taking memory
          (let ((bytes (read-bytes stream size))
                (values (make-array (* n n) :element-type 'single-float)))
            (dotimes (i (* n n))
              (setf (aref values i) (sb-kernel:make-single-float (little-endian-int32 bytes (* 4 i)))))
            (values n values)))))))

(defun read-two-operands ()
  "M1.dat and M2.dat, of one side length, and a zeroed result for them."
  (multiple-value-bind (n a) (read-matrix "M1.dat")
    (multiple-value-bind (m b) (read-matrix "M2.dat")
      (unless (= n m) (fail))
      (values n a b (zeros (* n n))))))

(defun monotonic-ns ()
  (multiple-value-bind (seconds nanoseconds) (sb-unix::clock-gettime 1) ; CLOCK_MONOTONIC
    (+ (* seconds 1000000000) nanoseconds)))

(defun time-kernel (kernel)
  "Calls KERNEL once: its value and its wall time in ms. Floating-point traps
are masked, so that infinities and NaNs arise as IEEE arithmetic has them."
  (let* ((start (monotonic-ns))
         (result (sb-int:with-float-traps-masked (:overflow :invalid :divide-by-zero :inexact :underflow)
                   (funcall kernel)))
         (elapsed (- (monotonic-ns) start)))
    (values result (/ (coerce elapsed 'double-float) 1d6))))

(defun write-matrix (path n values)
  (declare (type floats values))
  (let ((bytes (make-array (+ 4 (* 4 n n)) :element-type '(unsigned-byte 8))))
    (flet ((put (offset word)
             (dotimes (byte 4) (setf (aref bytes (+ offset byte)) (ldb (byte 8 (* 8 byte)) word)))))
      (put 0 n)
      (dotimes (i (* n n)) (put (+ 4 (* 4 i)) (sb-kernel:single-float-bits (aref values i)))))
    (with-open-file (stream path :direction :output :element-type '(unsigned-byte 8)
                                 :if-exists :supersede)
      (write-sequence bytes stream)
      (finish-output stream))))

(defun finish (n values ms)
  "Writes M3.dat, then the timing line: the shortest decimal that reads back
as the same double (1.5e-5 is a JSON number too)."
  (write-matrix "M3.dat" n values)
  (let ((*read-default-float-format* 'double-float))
    (format *standard-output* "{\"execution_time_ms\": ~A}~%" ms))
  (finish-output *standard-output*))

(defvar *programs* '() "Each program's name and the function that runs it.")

(defmacro define-program (name &body body)
  `(push (cons ,name (lambda () ,@body)) *programs*))

(defun main ()
  "Runs the program named by the executable's name; any failure, a heap
exhausted among them, ends the run with exit status 1 and no more output."
  (let* ((name (pathname-name (first sb-ext:*posix-argv*)))
         (program (cdr (assoc name *programs* :test #'string=))))
    (handler-case (progn (unless program (fail))
                         (funcall program)
                         (sb-ext:exit :code 0))
      (serious-condition ()
        (sb-ext:exit :code 1 :abort t)))))
