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

    // Buffer.BlockCopy counts bytes in an int, so a matrix's bytes must fit
    // in one: n <= 23170. A larger matrix cannot be allocated here.
    public const long MaxElements = int.MaxValue / sizeof(float);

    const int ChunkBytes = 1 << 20;

    public static float[] Read(string name, out int n)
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
            if (count > MaxElements) throw new OutOfMemoryException();
            // A file whose length is known (a regular file) and too short for
            // its side length is refused before the array is allocated; a
            // pipe's reading alone finds it short.
            if (file.CanSeek && file.Length < sizeof(int) + sizeof(float) * count)
                throw new EndOfStreamException();

            float[] values = new float[count];
            byte[] chunk = new byte[ChunkBytes];
            int total = values.Length * sizeof(float);
            for (int done = 0; done < total; )
            {
                int bytes = Math.Min(total - done, ChunkBytes);
                ReadFully(file, chunk, bytes);
                Buffer.BlockCopy(chunk, 0, values, done, bytes);
                done += bytes;
            }
            return values;
        }
    }

    public static void Write(string name, int n, float[] values)
    {
        using (var file = new FileStream(name, FileMode.Create, FileAccess.Write, FileShare.None, 1))
        {
            file.Write(BitConverter.GetBytes(n), 0, sizeof(int));
            byte[] chunk = new byte[ChunkBytes];
            int total = values.Length * sizeof(float);
            for (int done = 0; done < total; )
            {
                int bytes = Math.Min(total - done, ChunkBytes);
                Buffer.BlockCopy(values, done, chunk, 0, bytes);
                file.Write(chunk, 0, bytes);
                done += bytes;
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
