// Compiled into each program beside its main.go by build.sh.
package main

import "runtime"

// The kernel's goroutine on one thread, and the collector's work beside it.
//
// gccgo cannot preempt a loop that makes no call. A collection that starts
// inside the kernel (the inversion allocates its working matrix there)
// therefore cannot finish its marking before the kernel does, and its
// background worker spins on another thread all that time. With one
// processor the collector's work is done by the allocating goroutine
// itself. Locked to the main thread, that goroutine also comes back to the
// same thread after each blocking read of the inputs, where otherwise the
// scheduler may hand it to another. The programs run one goroutine.
func init() {
	runtime.LockOSThread()
	runtime.GOMAXPROCS(1)
}
