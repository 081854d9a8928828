// dense-addition: M3 = M1 + M2.
package main

import "matrixprograms/matrixrun"

func elementwiseAdd(a, b, c []float32) {
	b, c = b[:len(a)], c[:len(a)] // lets the compiler drop the bounds checks
	for i, x := range a {
		c[i] = x + b[i]
	}
}

func run() error {
	a, err := matrixrun.ReadMatrix("M1.dat")
	if err != nil {
		return err
	}
	b, err := matrixrun.ReadMatrix("M2.dat")
	if err != nil {
		return err
	}
	if a.N != b.N {
		return matrixrun.ErrDifferentSideLengths
	}
	c := matrixrun.ZerosTouched(len(a.Values))
	ms := matrixrun.TimeKernel(func() { elementwiseAdd(a.Values, b.Values, c) })
	return matrixrun.Finish(a.N, c, ms)
}

func main() {
	matrixrun.Exit(run())
}
