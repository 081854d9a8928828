{-# LANGUAGE ScopedTypeVariables #-}

-- | What the three programs share: the matrix files, the monotonic clock,
-- the timing line and the one way a run fails (exit status 1, nothing on
-- standard output, M3.dat untouched).
module MatrixRun
  ( Floats
  , RunFailed (..)
  , forLoop
  , zeros
  , readMatrix
  , readTwoOperands
  , timeKernel
  , finish
  , runProgram
  ) where

import Control.Exception (Exception, IOException, SomeException, catch, evaluate, throwIO, try)
import Control.Monad (when)
import Data.Array.Base (unsafeRead, unsafeWrite)
import Data.Array.IO (IOUArray, newArray, newArray_)
import Data.Bits (shiftL, shiftR, (.|.))
import qualified Data.ByteString as B
import qualified Data.ByteString.Internal as BI
import qualified Data.ByteString.Unsafe as BU
import Data.Int (Int32)
import Data.Word (Word32, Word8)
import Foreign.Storable (pokeByteOff)
import Foreign.C.Types (CInt (..))
import GHC.Clock (getMonotonicTimeNSec)
import GHC.Float (castFloatToWord32, castWord32ToFloat)
import System.IO
import System.Posix.IO (OpenMode (ReadOnly), defaultFileFlags, fdToHandle, openFd)

-- | A matrix of side n, row-major: element (r, c) at index r * n + c.
type Floats = IOUArray Int Float

-- | The run cannot go on; it ends with exit status 1.
data RunFailed = RunFailed deriving (Show)

instance Exception RunFailed

-- | The most read at once from a pipe, whose length is not known in advance:
-- a damaged header cannot make the reader ask for gigabytes first.
readChunkBytes :: Int
readChunkBytes = 16 * 1024 * 1024

-- | for i from start below end, strictly, as a loop GHC compiles tight.
forLoop :: Int -> Int -> (Int -> IO ()) -> IO ()
forLoop start end body = go start
  where
    go i = when (i < end) (body i >> go (i + 1))
{-# INLINE forLoop #-}

-- | count zeros, written (so that a kernel meets no fresh pages).
zeros :: Int -> IO Floats
zeros count = newArray (0, count - 1) 0

failRun :: IO a
failRun = throwIO RunFailed

littleEndianWord :: B.ByteString -> Int -> Word32
littleEndianWord bytes offset =
  byte 0 .|. (byte 1 `shiftL` 8) .|. (byte 2 `shiftL` 16) .|. (byte 3 `shiftL` 24)
  where
    byte k = fromIntegral (BU.unsafeIndex bytes (offset + k))

readExactly :: Handle -> Int -> IO B.ByteString
readExactly handle size = go [] 0
  where
    go chunks got
      | got >= size = return (B.concat (reverse chunks))
      | otherwise = do
          chunk <- B.hGetSome handle (min readChunkBytes (size - got))
          when (B.null chunk) failRun
          go (chunk : chunks) (got + B.length chunk)

-- | The length of a regular file, or Nothing where it has none (a pipe).
fileLength :: Handle -> IO (Maybe Integer)
fileLength handle = do
  seekable <- hIsSeekable handle
  if seekable then Just <$> hFileSize handle else return Nothing

-- | The file at path, opened for reading in blocking mode. openBinaryFile
-- opens with O_NONBLOCK, and a pipe whose writer has not yet opened its end
-- then reads as empty.
openBlocking :: FilePath -> IO Handle
openBlocking path = do
  handle <- openFd path ReadOnly Nothing defaultFileFlags >>= fdToHandle
  hSetBinaryMode handle True
  return handle

-- | The side length and elements of a matrix file; one that cannot be
-- opened ends the run with "Error: File not found".
readMatrix :: FilePath -> IO (Int, Floats)
readMatrix path = do
  opened <- try (openBlocking path)
  handle <- case opened of
    Left (_ :: IOException) -> hPutStr stderr "Error: File not found\n" >> failRun
    Right handle -> return handle
  header <- readExactly handle 4
  let n = fromIntegral (fromIntegral (littleEndianWord header 0) :: Int32) :: Int
  when (n <= 0) failRun
  let size = 4 * n * n
  known <- fileLength handle
  case known of
    Just length | length < fromIntegral (4 + size) -> failRun -- before taking memory
    _ -> return ()
  bytes <- readExactly handle size
  hClose handle
  values <- newArray_ (0, n * n - 1)
  forLoop 0 (n * n) $ \i -> unsafeWrite values i (castWord32ToFloat (littleEndianWord bytes (4 * i)))
  return (n, values)

-- | M1.dat and M2.dat, of one side length, and a zeroed result for them.
readTwoOperands :: IO (Int, Floats, Floats, Floats)
readTwoOperands = do
  (n, a) <- readMatrix "M1.dat"
  (m, b) <- readMatrix "M2.dat"
  when (n /= m) failRun
  c <- zeros (n * n)
  return (n, a, b, c)

-- | Runs the kernel once: its result and its wall time in ms.
timeKernel :: IO a -> IO (a, Double)
timeKernel kernel = do
  start <- getMonotonicTimeNSec
  result <- kernel >>= evaluate
  end <- getMonotonicTimeNSec
  return (result, fromIntegral (end - start) / 1e6)

writeMatrix :: FilePath -> Int -> Floats -> IO ()
writeMatrix path n values = do
  bytes <- BI.create (4 + 4 * n * n) $ \memory -> do
    let putWord offset word =
          forLoop 0 4 $ \k -> pokeByteOff memory (offset + k) (fromIntegral (word `shiftR` (8 * k)) :: Word8)
    putWord 0 (fromIntegral n :: Word32)
    forLoop 0 (n * n) $ \i -> unsafeRead values i >>= putWord (4 + 4 * i) . castFloatToWord32
  -- hClose (by withBinaryFile) flushes what is still buffered, so a full
  -- device fails here.
  withBinaryFile path WriteMode (`B.hPut` bytes)

-- | Writes M3.dat, then the timing line (show: the shortest decimal that
-- reads back as the same double; 1.5e-2 is a JSON number too).
finish :: Int -> Floats -> Double -> IO ()
finish n values ms = do
  writeMatrix "M3.dat" n values
  hPutStr stdout ("{\"execution_time_ms\": " ++ show ms ++ "}\n")
  hFlush stdout

foreign import ccall unsafe "stdlib.h _exit" c_exit :: CInt -> IO ()

-- | Runs the program; any failure ends it with exit status 1, at once, so
-- that no buffered output is flushed again on the way out.
runProgram :: IO () -> IO ()
runProgram body = body `catch` \(_ :: SomeException) -> hFlush stderr >> c_exit 1
