module matrixprograms

go 1.19
