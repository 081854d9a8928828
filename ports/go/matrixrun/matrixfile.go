// Package matrixrun holds what the three programs share: the matrix files,
// the timed kernel and the way a run ends.
package matrixrun

import (
	"encoding/binary"
	"errors"
	"io"
	"math"
	"os"
)

// Matrix files: a little-endian int32 side length n, then n² little-endian
// float32 values, row-major. Bytes after them are ignored.
const (
	headerBytes = 4
	valueBytes  = 4
)

// Matrix is a square matrix of side N, row-major.
type Matrix struct {
	N      int
	Values []float32
}

var (
	errMissingInput = errors.New("input not found")
	errDamaged      = errors.New("damaged matrix file")
)

// ReadMatrix reads the matrix file at path.
func ReadMatrix(path string) (Matrix, error) {
	file, err := os.Open(path)
	if err != nil {
		return Matrix{}, errMissingInput
	}
	defer file.Close()

	var header [headerBytes]byte
	if _, err := io.ReadFull(file, header[:]); err != nil {
		return Matrix{}, errDamaged
	}
	declared := int32(binary.LittleEndian.Uint32(header[:]))
	if declared <= 0 {
		return Matrix{}, errDamaged
	}
	n := int64(declared)
	count := n * n // at most (2³¹-1)², which fits an int64
	if count > math.MaxInt64/valueBytes {
		return Matrix{}, errDamaged // more bytes than any file can hold
	}
	dataBytes := count * valueBytes

	// A regular file too short for its declared size is refused before any
	// memory is reserved for it. A pipe's length is not known in advance:
	// reading it grows the buffer with what actually arrives.
	info, err := file.Stat()
	if err != nil {
		return Matrix{}, err
	}
	var data []byte
	if info.Mode().IsRegular() {
		if info.Size()-headerBytes < dataBytes {
			return Matrix{}, errDamaged
		}
		data = make([]byte, dataBytes)
		_, err = io.ReadFull(file, data)
	} else {
		data, err = io.ReadAll(io.LimitReader(file, dataBytes))
		if err == nil && int64(len(data)) != dataBytes {
			err = errDamaged
		}
	}
	if err != nil {
		return Matrix{}, errDamaged
	}

	values := make([]float32, count)
	for i := range values {
		values[i] = math.Float32frombits(binary.LittleEndian.Uint32(data[i*valueBytes:]))
	}
	return Matrix{N: int(n), Values: values}, nil
}

// WriteMatrix writes a matrix file of side n holding values to path.
func WriteMatrix(path string, n int, values []float32) error {
	data := make([]byte, headerBytes+len(values)*valueBytes)
	binary.LittleEndian.PutUint32(data, uint32(n))
	for i, value := range values {
		binary.LittleEndian.PutUint32(data[headerBytes+i*valueBytes:], math.Float32bits(value))
	}
	return os.WriteFile(path, data, 0o666)
}
