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
	a, b, c, err := matrixrun.ReadTwoOperands()
	if err != nil {
		return err
	}
	ms := matrixrun.TimeKernel(func() { elementwiseAdd(a.Values, b.Values, c) })
	return matrixrun.Finish(a.N, c, ms)
}

func main() {
	matrixrun.Exit(run())
}
