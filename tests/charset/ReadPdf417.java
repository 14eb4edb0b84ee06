// Reads PDF417 symbols with ZXing Java, one PNG file per line of standard
// input, in one JVM, and prints one tab-separated line per file: OK, the
// text as UTF-8 hex, then the Macro metadata (index, file ID, file name as
// hex, count, time stamp, sender and addressee as hex, file size, checksum,
// last); "-" for a field it does not report. FAIL and the reason otherwise.
import com.google.zxing.BarcodeFormat;
import com.google.zxing.BinaryBitmap;
import com.google.zxing.DecodeHintType;
import com.google.zxing.Result;
import com.google.zxing.ResultMetadataType;
import com.google.zxing.RGBLuminanceSource;
import com.google.zxing.common.HybridBinarizer;
import com.google.zxing.pdf417.PDF417Reader;
import com.google.zxing.pdf417.PDF417ResultMetadata;
import java.awt.image.BufferedImage;
import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.EnumMap;
import java.util.Map;
import javax.imageio.ImageIO;

public final class ReadPdf417 {
    private static String hex(String s) {
        if (s == null) return "-";
        StringBuilder out = new StringBuilder();
        for (byte b : s.getBytes(StandardCharsets.UTF_8)) out.append(String.format("%02x", b & 0xFF));
        return out.length() == 0 ? "=" : out.toString();
    }

    public static void main(String[] args) throws Exception {
        Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
        hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
        hints.put(DecodeHintType.POSSIBLE_FORMATS, java.util.EnumSet.of(BarcodeFormat.PDF_417));
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        for (String path; (path = in.readLine()) != null;) {
            try {
                BufferedImage image = ImageIO.read(new File(path));
                int w = image.getWidth(), h = image.getHeight();
                int[] pixels = image.getRGB(0, 0, w, h, null, 0, w);
                BinaryBitmap bitmap = new BinaryBitmap(new HybridBinarizer(new RGBLuminanceSource(w, h, pixels)));
                Result result = new PDF417Reader().decode(bitmap, hints);
                StringBuilder line = new StringBuilder("OK\t").append(hex(result.getText()));
                Object extra = result.getResultMetadata() == null ? null
                    : result.getResultMetadata().get(ResultMetadataType.PDF417_EXTRA_METADATA);
                if (extra instanceof PDF417ResultMetadata) {
                    PDF417ResultMetadata m = (PDF417ResultMetadata) extra;
                    line.append('\t').append(m.getSegmentIndex()).append('\t').append(m.getFileId())
                        .append('\t').append(hex(m.getFileName())).append('\t').append(m.getSegmentCount())
                        .append('\t').append(m.getTimestamp()).append('\t').append(hex(m.getSender()))
                        .append('\t').append(hex(m.getAddressee())).append('\t').append(m.getFileSize())
                        .append('\t').append(m.getChecksum()).append('\t').append(m.isLastSegment());
                }
                System.out.println(line);
            } catch (Exception e) {
                System.out.println("FAIL\t" + e);
            }
        }
    }
}
