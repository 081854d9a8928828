import java.io.EOFException;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * The matrix files: a little-endian int32 side length n, then n * n
 * little-endian binary32 values, row-major. Bytes after them are ignored.
 */
final class MatrixFile {
    /** An n-by-n matrix, row-major. */
    record Matrix(int n, float[] values) {}

    /** Thrown when an input file cannot be opened. */
    static final class MissingInput extends Exception {
        MissingInput() {
            super(null, null, false, false);
        }
    }

    // The largest array the JVM can allocate is a few elements short of
    // Integer.MAX_VALUE; a larger matrix cannot be held at all.
    static final long MAX_ELEMENTS = Integer.MAX_VALUE - 8;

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
            if (count > MAX_ELEMENTS) throw new IOException("too large for an array: " + n);
            // A regular file too short for its declared side length is refused
            // before the array is allocated; a pipe's length is not known, so
            // its reading alone finds it short.
            if (Files.isRegularFile(path) && channel.size() < Integer.BYTES + Float.BYTES * count)
                throw new EOFException();

            float[] values = new float[(int) count];
            ByteBuffer chunk = littleEndian(ByteBuffer.allocateDirect(CHUNK_BYTES));
            for (int done = 0; done < values.length; ) {
                int floats = Math.min(values.length - done, CHUNK_BYTES / Float.BYTES);
                chunk.clear().limit(floats * Float.BYTES);
                readFully(channel, chunk);
                chunk.flip();
                chunk.asFloatBuffer().get(values, done, floats);
                done += floats;
            }
            return new Matrix(n, values);
        }
    }

    static void write(String name, Matrix matrix) throws IOException {
        float[] values = matrix.values();
        try (FileChannel channel = FileChannel.open(Path.of(name), StandardOpenOption.WRITE,
                StandardOpenOption.CREATE, StandardOpenOption.TRUNCATE_EXISTING)) {
            ByteBuffer header = littleEndian(ByteBuffer.allocate(Integer.BYTES));
            header.putInt(0, matrix.n());
            writeFully(channel, header);
            ByteBuffer chunk = littleEndian(ByteBuffer.allocateDirect(CHUNK_BYTES));
            for (int done = 0; done < values.length; ) {
                int floats = Math.min(values.length - done, CHUNK_BYTES / Float.BYTES);
                chunk.clear();
                chunk.asFloatBuffer().put(values, done, floats);
                chunk.limit(floats * Float.BYTES);
                writeFully(channel, chunk);
                done += floats;
            }
        }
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
