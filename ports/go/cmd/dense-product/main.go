// dense-product: M3 = M1 · M2 by the i-k-j loop.
package main

import "matrixprograms/matrixrun"

// productIKJ adds to c the product a · b: for each a[i][k], row k of b
// scaled by it is added to row i of c. The conversion rounds each product
// to float32 before the sum, so no multiply-add is fused (arm64 would).
func productIKJ(n int, a, b, c []float32) {
	for i := 0; i < n; i++ {
		cRow := c[i*n : i*n+n]
		for k, x := range a[i*n : i*n+n] {
			bRow := b[k*n : k*n+n]
			bRow = bRow[:len(cRow)] // lets the compiler drop the bounds checks
			for j, y := range bRow {
				cRow[j] = float32(y*x) + cRow[j]
			}
		}
	}
}

func run() error {
	a, b, c, err := matrixrun.ReadTwoOperands()
	if err != nil {
		return err
	}
	ms := matrixrun.TimeKernel(func() { productIKJ(a.N, a.Values, b.Values, c) })
	return matrixrun.Finish(a.N, c, ms)
}

func main() {
	matrixrun.Exit(run())
}
