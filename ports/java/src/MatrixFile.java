import java.io.EOFException;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * The matrix files: a little-endian int32 side length n, then n * n
 * little-endian binary32 values, row-major. Bytes after them are ignored.
 */
final class MatrixFile {
    /** An n-by-n matrix as its rows, each an array of n floats. */
    record Matrix(int n, float[][] rows) {}

    /** Thrown when an input file cannot be opened. */
    static final class MissingInput extends Exception {
        MissingInput() {
            super(null, null, false, false);
        }
    }

    // Files move through a direct buffer of this size, which the channel
    // fills without an extra copy.
    private static final int CHUNK_BYTES = 1 << 20;

    private MatrixFile() {}

    static Matrix read(String name) throws MissingInput, IOException {
        Path path = Path.of(name);
        FileChannel channel;
        try {
            channel = FileChannel.open(path, StandardOpenOption.READ);
        } catch (IOException cannotOpen) {
            throw new MissingInput();
        }
        try (channel) {
            ByteBuffer header = littleEndian(ByteBuffer.allocate(Integer.BYTES));
            readFully(channel, header);
            int n = header.getInt(0);
            if (n <= 0) throw new IOException("side length " + n);
            long count = (long) n * n;
            // A regular file too short for its declared side length is refused
            // before the array is allocated; a pipe's length is not known, so
            // its reading alone finds it short.
            if (Files.isRegularFile(path) && channel.size() < Integer.BYTES + Float.BYTES * count)
                throw new EOFException();

            float[][] rows = new float[n][n];
            ByteBuffer chunk = littleEndian(ByteBuffer.allocateDirect(chunkBytes(n)));
            for (int done = 0; done < n; ) {
                int rowCount = Math.min(n - done, chunk.capacity() / (Float.BYTES * n));
                chunk.clear().limit(rowCount * Float.BYTES * n);
                readFully(channel, chunk);
                chunk.flip();
                FloatBuffer floats = chunk.asFloatBuffer();
                for (int r = 0; r < rowCount; r++) floats.get(rows[done + r]);
                done += rowCount;
            }
            return new Matrix(n, rows);
        }
    }

    static void write(String name, Matrix matrix) throws IOException {
        float[][] rows = matrix.rows();
        int n = matrix.n();
        try (FileChannel channel = FileChannel.open(Path.of(name), StandardOpenOption.WRITE,
                StandardOpenOption.CREATE, StandardOpenOption.TRUNCATE_EXISTING)) {
            ByteBuffer header = littleEndian(ByteBuffer.allocate(Integer.BYTES));
            header.putInt(0, n);
            writeFully(channel, header);
            ByteBuffer chunk = littleEndian(ByteBuffer.allocateDirect(chunkBytes(n)));
            for (int done = 0; done < n; ) {
                int rowCount = Math.min(n - done, chunk.capacity() / (Float.BYTES * n));
                chunk.clear();
                FloatBuffer floats = chunk.asFloatBuffer();
                for (int r = 0; r < rowCount; r++) floats.put(rows[done + r]);
                chunk.limit(rowCount * Float.BYTES * n);
                writeFully(channel, chunk);
                done += rowCount;
            }
        }
    }

    // Whole rows per chunk: CHUNK_BYTES, or one row where a row is longer.
    private static int chunkBytes(int n) {
        int rowBytes = Float.BYTES * n;
        return Math.max(rowBytes, CHUNK_BYTES / rowBytes * rowBytes);
    }

    private static ByteBuffer littleEndian(ByteBuffer buffer) {
        return buffer.order(ByteOrder.LITTLE_ENDIAN);
    }

    private static void readFully(FileChannel channel, ByteBuffer buffer) throws IOException {
        while (buffer.hasRemaining()) {
            if (channel.read(buffer) < 0) throw new EOFException();
        }
    }

    private static void writeFully(FileChannel channel, ByteBuffer buffer) throws IOException {
        while (buffer.hasRemaining()) channel.write(buffer);
    }
}
