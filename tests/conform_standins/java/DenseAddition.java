// dense-addition on one thread, as a Java port writes it: M3 = M1 + M2 in
// single precision, the kernel alone timed with System.nanoTime, the time
// printed as Java prints a double (1.0E-4 below a thousandth).
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.AccessDeniedException;
import java.nio.file.Path;

public final class DenseAddition {
    record Matrix(int n, float[] values) {}

    static Matrix read(String name) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(Path.of(name));
        } catch (NoSuchFileException | AccessDeniedException e) {
            System.err.print("Error: File not found\n");
            System.exit(1);
            return null;
        } catch (IOException e) {
            System.exit(1);
            return null;
        }
        ByteBuffer buffer = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        if (bytes.length < 4) System.exit(1);
        int n = buffer.getInt();
        if (n <= 0 || (bytes.length - 4) / 4 / n < n) System.exit(1);
        float[] values = new float[n * n];
        buffer.asFloatBuffer().get(values);
        return new Matrix(n, values);
    }

    public static void main(String[] args) throws IOException {
        Matrix a = read("M1.dat");
        Matrix b = read("M2.dat");
        if (a.n() != b.n()) System.exit(1);
        float[] c = new float[a.n() * a.n()];
        long start = System.nanoTime();
        for (int i = 0; i < c.length; i++) c[i] = a.values()[i] + b.values()[i];
        long end = System.nanoTime();
        ByteBuffer out = ByteBuffer.allocate(4 + 4 * c.length).order(ByteOrder.LITTLE_ENDIAN);
        out.putInt(a.n());
        out.asFloatBuffer().put(c);
        try {
            Files.write(Path.of("M3.dat"), out.array());
        } catch (IOException e) {
            System.exit(1);
        }
        System.out.print("{\"execution_time_ms\": " + (end - start) / 1e6 + "}\n");
    }
}
