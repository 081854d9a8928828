import java.io.IOException;

/**
 * The frame every program shares: read the inputs, time the kernel and
 * nothing else, write M3.dat, print one timing line. Any failure ends the
 * run with status 1 and nothing on standard output; only a missing input
 * says so, on standard error.
 */
final class TimedRun {
    /** Ends the run with status 1 and no message. */
    static final class Failure extends Exception {
        Failure() {
            super(null, null, false, false);
        }
    }

    interface Body {
        void run() throws Exception;
    }

    /** c = kernel(a, b) for n-by-n operands; c holds zeros on entry. */
    interface TwoOperandKernel {
        void compute(int n, float[][] a, float[][] b, float[][] c);
    }

    private TimedRun() {}

    /** Runs a program's body, turning every failure into status 1. */
    static void guarded(Body body) {
        try {
            body.run();
        } catch (MatrixFile.MissingInput missing) {
            System.err.print("Error: File not found\n");
            System.err.flush();
            System.exit(1);
        } catch (Throwable failure) {
            // Out of memory included: the outcome is the same silent status 1.
            System.exit(1);
        }
    }

    static void twoOperand(TwoOperandKernel kernel) throws Exception {
        MatrixFile.Matrix a = MatrixFile.read("M1.dat");
        MatrixFile.Matrix b = MatrixFile.read("M2.dat");
        if (a.n() != b.n()) throw new Failure();
        // The JVM writes zeros into every new array itself, so its pages are
        // mapped here, before the clock starts.
        float[][] c = new float[a.n()][a.n()];
        long start = System.nanoTime();
        kernel.compute(a.n(), a.rows(), b.rows(), c);
        long end = System.nanoTime();
        finish(new MatrixFile.Matrix(a.n(), c), start, end);
    }

    /** Writes the result to M3.dat, then the timing line. */
    static void finish(MatrixFile.Matrix result, long start, long end) throws IOException, Failure {
        MatrixFile.write("M3.dat", result);
        double ms = (end - start) / 1e6;
        System.out.print("{\"execution_time_ms\": " + ms + "}\n");
        System.out.flush();
        if (System.out.checkError()) throw new Failure();
    }
}
