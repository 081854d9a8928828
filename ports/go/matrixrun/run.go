package matrixrun

import (
	"errors"
	"fmt"
	"os"
	"runtime"
	"strconv"
	"time"
)

var (
	errDifferentSideLengths = errors.New("different side lengths")
	// ErrSingular: the matrix has no inverse.
	ErrSingular = errors.New("singular matrix")
)

// ReadTwoOperands reads the inputs of dense-product and dense-addition,
// M1.dat then M2.dat, and returns them with c, their zeroed result from
// ZerosTouched. Operands of different sides are refused before c is made.
func ReadTwoOperands() (a, b Matrix, c []float32, err error) {
	if a, err = ReadMatrix("M1.dat"); err != nil {
		return
	}
	if b, err = ReadMatrix("M2.dat"); err != nil {
		return
	}
	if a.N != b.N {
		return a, b, nil, errDifferentSideLengths
	}
	return a, b, ZerosTouched(len(a.Values)), nil
}

// TimeKernel runs kernel and returns its time in milliseconds, on the
// monotonic clock that time.Now carries. The garbage left by reading the
// inputs is collected first, as the testing package does before a
// benchmark, so that a collection it would trigger does not run beside the
// kernel.
func TimeKernel(kernel func()) float64 {
	runtime.GC()
	start := time.Now()
	kernel()
	return float64(time.Since(start).Nanoseconds()) / 1e6
}

// ZerosTouched returns count zeros whose pages have been written. make maps
// fresh zero pages without touching them, so their page faults would land
// in the timed kernel; the clearing loop writes every element.
func ZerosTouched(count int) []float32 {
	values := make([]float32, count)
	for i := range values {
		values[i] = 0
	}
	return values
}

// Finish writes M3.dat, then the timing line: only a run that got this far
// prints.
func Finish(n int, result []float32, ms float64) error {
	if err := WriteMatrix("M3.dat", n, result); err != nil {
		return err
	}
	_, err := fmt.Printf("{\"execution_time_ms\": %s}\n", strconv.FormatFloat(ms, 'f', -1, 64))
	return err
}

// Exit ends the process for a run's outcome: status 0 on success, else 1,
// with a message on standard error for a missing input only.
func Exit(err error) {
	if err == nil {
		os.Exit(0)
	}
	if errors.Is(err, errMissingInput) {
		fmt.Fprintln(os.Stderr, "Error: File not found")
	}
	os.Exit(1)
}
