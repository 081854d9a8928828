// gauss-jordan: M3 = T⁻¹ by Gauss-Jordan elimination with partial pivoting.
package main

import (
	"math"

	"matrixprograms/matrixrun"
)

// singularThreshold: a pivot column whose best magnitude is at most this
// is singular.
const singularThreshold float32 = 1e-12

func abs32(x float32) float32 {
	return math.Float32frombits(math.Float32bits(x) &^ (1 << 31))
}

// subtractScaledRow clears column `column` of row: row - pivotRow · row[column].
// The conversion rounds each product to float32 before the difference, so
// no multiply-subtract is fused (arm64 would).
func subtractScaledRow(row, pivotRow []float32, column int) {
	factor := row[column]
	if factor == 0 {
		return // also -0; a NaN factor is not zero
	}
	pivotRow = pivotRow[:len(row)] // lets the compiler drop the bounds checks
	for c, value := range row {
		row[c] = value - float32(pivotRow[c]*factor)
	}
}

// gaussJordanInverse returns the inverse of the n × n matrix, or false when
// it is singular. It works on the n × 2n matrix [matrix | identity], created
// here so that its cost is timed with the elimination.
func gaussJordanInverse(n int, matrix []float32) ([]float32, bool) {
	width := 2 * n
	augmented := make([]float32, n*width)
	row := func(r int) []float32 { return augmented[r*width : r*width+width] }
	for r := 0; r < n; r++ {
		copy(row(r), matrix[r*n:r*n+n])
		row(r)[n+r] = 1
	}

	for i := 0; i < n; i++ {
		// Strictly greater: ties keep the upper row and a NaN never wins.
		best := abs32(augmented[i*width+i])
		pivot := i
		for r := i + 1; r < n; r++ {
			if magnitude := abs32(augmented[r*width+i]); magnitude > best {
				best, pivot = magnitude, r
			}
		}
		if best <= singularThreshold {
			return nil, false // a NaN best carries on
		}
		pivotRow := row(i)
		if pivot != i {
			other := row(pivot)[:len(pivotRow)]
			for c := range pivotRow {
				pivotRow[c], other[c] = other[c], pivotRow[c]
			}
		}

		pivotValue := pivotRow[i]
		for c, value := range pivotRow {
			pivotRow[c] = value / pivotValue
		}

		for r := 0; r < n; r++ {
			if r != i {
				subtractScaledRow(row(r), pivotRow, i)
			}
		}
	}

	inverse := make([]float32, n*n)
	for r := 0; r < n; r++ {
		copy(inverse[r*n:r*n+n], row(r)[n:])
	}
	return inverse, true
}

func run() error {
	t, err := matrixrun.ReadMatrix("T.dat")
	if err != nil {
		return err
	}
	var inverse []float32
	inverted := false
	ms := matrixrun.TimeKernel(func() { inverse, inverted = gaussJordanInverse(t.N, t.Values) })
	if !inverted {
		return matrixrun.ErrSingular
	}
	return matrixrun.Finish(t.N, inverse, ms)
}

func main() {
	matrixrun.Exit(run())
}
