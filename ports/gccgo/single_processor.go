// Compiled into each program beside its main.go by build.sh.
package main

import "runtime"

// gccgo cannot preempt a loop that makes no call. A collection that starts
// inside the kernel (the inversion allocates its working matrix there)
// therefore cannot finish its marking before the kernel does, and its
// background worker spins on another thread all that time, a second CPU
// busy beside the kernel. With one processor the collector's work is done
// by the allocating goroutine itself, on the kernel's thread; the programs
// run one goroutine.
func init() {
	runtime.GOMAXPROCS(1)
}
