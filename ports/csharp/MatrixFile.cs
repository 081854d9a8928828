using System;
using System.IO;

// The matrix files: a little-endian int32 side length n, then n * n
// little-endian binary32 values, row-major. Bytes after them are ignored.
// Buffer.BlockCopy copies bytes as they lie in memory, which is the file's
// order on the little-endian machines Mono runs these programs on.
static class MatrixFile
{
    // Thrown when an input file cannot be opened.
    public sealed class MissingInputException : Exception { }

    const int ChunkBytes = 1 << 20;

    // A matrix as its rows, each an array of n floats.
    public static float[][] NewRows(int n, int width)
    {
        var rows = new float[n][];
        for (int r = 0; r < n; r++) rows[r] = new float[width];
        return rows;
    }

    public static float[][] Read(string name, out int n)
    {
        FileStream file;
        try
        {
            file = new FileStream(name, FileMode.Open, FileAccess.Read, FileShare.Read, 1);
        }
        catch (Exception cannotOpen) when (cannotOpen is IOException || cannotOpen is UnauthorizedAccessException)
        {
            throw new MissingInputException();
        }
        using (file)
        {
            byte[] header = new byte[sizeof(int)];
            ReadFully(file, header, sizeof(int));
            n = BitConverter.ToInt32(header, 0);
            if (n <= 0) throw new InvalidDataException("side length " + n);
            long count = (long)n * n;
            // A file whose length is known (a regular file) and too short for
            // its side length is refused before the array is allocated; a
            // pipe's reading alone finds it short.
            if (file.CanSeek && file.Length < sizeof(int) + sizeof(float) * count)
                throw new EndOfStreamException();

            float[][] rows = NewRows(n, n);
            int rowBytes = n * sizeof(float);
            int rowsPerChunk = Math.Max(1, ChunkBytes / rowBytes);
            byte[] chunk = new byte[rowsPerChunk * rowBytes];
            for (int done = 0; done < n; done += rowsPerChunk)
            {
                int rowCount = Math.Min(n - done, rowsPerChunk);
                ReadFully(file, chunk, rowCount * rowBytes);
                for (int r = 0; r < rowCount; r++)
                    Buffer.BlockCopy(chunk, r * rowBytes, rows[done + r], 0, rowBytes);
            }
            return rows;
        }
    }

    // Writes n rows, the first n elements of each.
    public static void Write(string name, int n, float[][] rows)
    {
        using (var file = new FileStream(name, FileMode.Create, FileAccess.Write, FileShare.None, 1))
        {
            file.Write(BitConverter.GetBytes(n), 0, sizeof(int));
            int rowBytes = n * sizeof(float);
            int rowsPerChunk = Math.Max(1, ChunkBytes / rowBytes);
            byte[] chunk = new byte[rowsPerChunk * rowBytes];
            for (int done = 0; done < n; done += rowsPerChunk)
            {
                int rowCount = Math.Min(n - done, rowsPerChunk);
                for (int r = 0; r < rowCount; r++)
                    Buffer.BlockCopy(rows[done + r], 0, chunk, r * rowBytes, rowBytes);
                file.Write(chunk, 0, rowCount * rowBytes);
            }
        }
    }

    static void ReadFully(Stream stream, byte[] buffer, int count)
    {
        for (int done = 0; done < count; )
        {
            int got = stream.Read(buffer, done, count - done);
            if (got == 0) throw new EndOfStreamException();
            done += got;
        }
    }
}
