;;;; Compiles the port and saves it as one executable, which runs the program
;;;; that its name (argv[0]) names. Run by build.sh.

(defvar *source-directory* (directory-namestring *load-truename*))
(defvar *output* (second (member "--output" sb-ext:*posix-argv* :test #'string=)))
(defvar *form-directory* (second (member "--form" sb-ext:*posix-argv* :test #'string=)))

(dolist (name '("matrix-run" "gauss-jordan" "dense-product" "dense-addition"))
  (let* ((replacement (and *form-directory* (probe-file (format nil "~A/~A.lisp" *form-directory* name))))
         (source (or replacement (format nil "~A~A.lisp" *source-directory* name)))
         (fasl (format nil "~A.~A.fasl" *output* name)))
    (multiple-value-bind (output warnings-p failure-p) (compile-file source :output-file fasl)
      (declare (ignore warnings-p))
      (when failure-p (sb-ext:exit :code 1 :abort t))
      (load output)
      (delete-file output))))

;;; :save-runtime-options: the runtime takes no options from the command
;;; line, so that every argument is the program's (and ignored).
(sb-ext:save-lisp-and-die *output* :executable t :toplevel #'matrix-run:main
                                   :save-runtime-options t)
