/*
 * Builds small model files in memory, has ParakeetModelConverter turn them into q8_0 and reads the
 * result back to check types, values and metadata. modelFile() and readModel() mirror each other's
 * layout, so a change to one needs the same change in the other. The tests cover a full
 * conversion, a model copied unchanged because its matrices do not fit the blocks, and damaged
 * sources that must leave an existing target alone. All tests share one temporary directory, which
 * is emptied before each run.
 */
#include "platform/engines/ParakeetModelConverter.h"

#include <ggml.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

namespace {

// One tensor to write. Values are kept as floats whatever the type, so that the converted output
// can be compared with them; modelFile() encodes them as the type demands.
struct TensorSpec
{
    QByteArray name;
    ggml_type type;
    QList<qint32> extent;
    std::vector<float> values;
};

// A small model file in libparakeet's layout: header, filter bank, window, durations,
// vocabulary, then the tensors.
QByteArray modelFile(qint32 predictionWidth, const QList<TensorSpec> &tensors)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // QDataStream writes a float as an 8-byte double by default; the file needs 4 bytes each.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << quint32(GGML_FILE_MAGIC);
    // Entries that matter to this test: index 6 is the ftype (0 here), index 11 the prediction
    // width, and index 13 the number of durations, which has to match the two values written after
    // the window.
    const qint32 header[15] = {4, 100, 64, 2, 1, 2, 0, 4, 8, 4, 3, predictionWidth, 1, 2, 5};
    for (qint32 value : header)
        out << value;
    // The filter bank is 2 by 3, hence the six floats that follow.
    out << qint32(2) << qint32(3);
    for (int i = 0; i < 6; ++i)
        out << float(i) / 6;
    out << qint32(4) << 0.1f << 0.2f << 0.3f << 0.4f;
    out << quint32(0) << quint32(1);
    // Two vocabulary entries, each with its length before its bytes: "a" with 1 and "bc" with 2.
    out << qint32(2) << qint32(1);
    out.writeRawData("a", 1);
    out << qint32(2);
    out.writeRawData("bc", 2);
    for (const TensorSpec &tensor : tensors) {
        // Three 4-byte fields of 12 bytes in all, then the extents, the name and the data. The
        // unknown-type row further down computes its offset from this order.
        out << qint32(tensor.extent.size()) << qint32(tensor.name.size()) << qint32(tensor.type);
        for (qint32 extent : tensor.extent)
            out << extent;
        out.writeRawData(tensor.name.constData(), int(tensor.name.size()));
        for (float value : tensor.values) {
            // Halves take two bytes and other types are written as plain floats, so a TensorSpec
            // for this function should be F32 or F16.
            if (tensor.type == GGML_TYPE_F16)
                out << quint16(ggml_fp32_to_fp16(value));
            else
                out << value;
        }
    }
    return bytes;
}

// Fills the tensor with a sine wave between -2.5 and 2.5. The values are the same on each run, and
// their bound is what the quantization tolerance is derived from.
TensorSpec tensor(const char *name, ggml_type type, QList<qint32> extent)
{
    qint64 count = 1;
    for (qint32 value : extent)
        count *= value;
    std::vector<float> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(double(i) * 0.37) * 2.5;
    return {name, type, extent, values};
}

struct ReadTensor
{
    ggml_type type;
    std::vector<float> values;
};

// The output's ftype and tensors, decoded back to floats with ggml's own conversions.
bool readModel(const QByteArray &bytes, qint32 &ftype, QMap<QByteArray, ReadTensor> &tensors)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 magic;
    qint32 header[15];
    in >> magic;
    for (qint32 &value : header)
        in >> value;
    ftype = header[6];
    qint32 count, length;
    in >> count >> length;
    // Four bytes per float: the 2 by 3 filter bank skips 24 bytes.
    in.skipRawData(count * length * 4);
    in >> count;
    in.skipRawData(count * 4);
    in.skipRawData(header[13] * 4);
    in >> count;
    for (qint32 i = 0; i < count; ++i) {
        in >> length;
        in.skipRawData(length);
    }
    // The file holds no tensor count, so tensors are read until the data ends.
    while (!in.atEnd()) {
        qint32 dimensions, nameLength, type;
        in >> dimensions >> nameLength >> type;
        qint64 elements = 1, width = 0;
        for (qint32 i = 0; i < dimensions; ++i) {
            qint32 extent;
            in >> extent;
            elements *= extent;
            // The first extent is the row length, and ggml computes sizes by row.
            if (i == 0)
                width = extent;
        }
        QByteArray name(nameLength, Qt::Uninitialized);
        in.readRawData(name.data(), nameLength);
        // A q8_0 block stores 32 values in 34 bytes. A 64 by 3 tensor therefore has rows of 68
        // bytes and 204 bytes in all, while as F32 it would take 768.
        const qint64 size = qint64(ggml_row_size(ggml_type(type), width)) * (elements / width);
        QByteArray data(size, Qt::Uninitialized);
        if (in.readRawData(data.data(), int(size)) != size)
            return false;
        std::vector<float> values(static_cast<std::size_t>(elements));
        // F32 data already has the wanted form; the other types go through ggml's conversion.
        if (type == GGML_TYPE_F32)
            std::memcpy(values.data(), data.constData(), std::size_t(size));
        else
            ggml_get_type_traits(ggml_type(type))
                    ->to_float(data.constData(), values.data(), elements);
        tensors.insert(name, {ggml_type(type), values});
    }
    return in.status() == QDataStream::Ok;
}

// A file that cannot be opened yields empty bytes, which fail the comparisons with non-empty
// contents below.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so the bytes are on disk before the converter
// opens them.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Chosen so that shape alone does not decide: pos_bias_u, the depthwise convolution and
// joint.pred.weight are all F32 of 32 by 2, yet only the last is expected to be quantized. The
// others cover an F16 source, a single dimension and a four-dimensional kernel.
const QList<TensorSpec> standardTensors = {
        tensor("encoder.layers.0.feed_forward1.linear1.weight", GGML_TYPE_F32, {64, 3}),
        tensor("encoder.layers.0.self_attn.linear_q.weight", GGML_TYPE_F16, {32, 2}),
        tensor("encoder.layers.0.norm_out.weight", GGML_TYPE_F32, {64}),
        tensor("encoder.layers.0.self_attn.pos_bias_u", GGML_TYPE_F32, {32, 2}),
        tensor("encoder.layers.0.conv.depthwise_conv.weight", GGML_TYPE_F32, {32, 2}),
        tensor("encoder.pre_encode.conv.0.weight", GGML_TYPE_F32, {3, 3, 1, 4}),
        tensor("joint.pred.weight", GGML_TYPE_F32, {32, 2}),
};

} // namespace

class TestParakeetModelConverter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_directory;

    QString path(const QString &name) const { return m_directory.filePath(name); }

private Q_SLOTS:
    // Qt Test calls this before each test function and data row, so no row sees the files of an
    // earlier one.
    void init()
    {
        for (const QString &name : QDir(m_directory.path()).entryList(QDir::Files))
            QFile::remove(path(name));
    }

    // The rows differ only in the header's prediction width. joint.pred.weight is 32 wide in both,
    // so the header decides whether it is quantized, not the tensor's own extent.
    void quantizesTheWeightMatrices_data()
    {
        QTest::addColumn<qint32>("predictionWidth");
        QTest::addColumn<QByteArrayList>("quantized");
        const QByteArrayList encoder = {"encoder.layers.0.feed_forward1.linear1.weight",
                                        "encoder.layers.0.self_attn.linear_q.weight"};
        QTest::newRow("prediction fits the blocks")
                << qint32(32) << encoder + QByteArrayList{"joint.pred.weight"};
        // libparakeet keeps the prediction and joint matrices in floats then.
        QTest::newRow("prediction narrower than a block") << qint32(8) << encoder;
    }

    void quantizesTheWeightMatrices()
    {
        QFETCH(qint32, predictionWidth);
        QFETCH(QByteArrayList, quantized);
        write(path(QStringLiteral("source.bin")), modelFile(predictionWidth, standardTensors));
        QList<double> fractions;
        const auto outcome = ParakeetModelConverter::convertToQ8(
                path(QStringLiteral("source.bin")), path(QStringLiteral("target.bin")),
                [&](double fraction) { fractions << fraction; });
        QVERIFY2(outcome, outcome ? "" : qPrintable(outcome.error().reason));
        QCOMPARE(outcome.value(), ParakeetModelConverter::Outcome::quantized);
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.last(), 1.0);
        // Progress may repeat a value but must not go back, and it ends at exactly 1.0.
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));

        qint32 ftype = 0;
        QMap<QByteArray, ReadTensor> tensors;
        QVERIFY(readModel(contentsOf(path(QStringLiteral("target.bin"))), ftype, tensors));
        // The ftype carries the quantization version and the type in one number. The source had 0,
        // so the converter must have rewritten this header field.
        QCOMPARE(ftype, GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q8_0);
        QCOMPARE(tensors.size(), standardTensors.size());
        for (const TensorSpec &original : standardTensors) {
            const ReadTensor &converted = tensors.value(original.name);
            const bool isQuantized = quantized.contains(original.name);
            QCOMPARE(converted.type, isQuantized ? GGML_TYPE_Q8_0 : original.type);
            QCOMPARE(converted.values.size(), original.values.size());
            // Half a step is 2.5 / 127 / 2, about 0.0098. The F16 source adds up to about 0.001 of
            // its own rounding near 2.5, which 0.011 still covers. Tensors left in F32 must match
            // exactly.
            for (std::size_t i = 0; i < original.values.size(); ++i) {
                // q8_0 keeps each value within half a step of its block's scale (2.5 / 127).
                const double tolerance = isQuantized     ? 0.011
                        : original.type == GGML_TYPE_F16 ? 0.002
                                                         : 0.0;
                QVERIFY2(std::abs(converted.values[i] - original.values[i]) <= tolerance,
                         qPrintable(QStringLiteral("%1[%2]")
                                            .arg(QString::fromLatin1(original.name))
                                            .arg(i)));
            }
        }
        // No partial file may remain beside the finished target.
        QCOMPARE(QDir(m_directory.path()).entryList({QStringLiteral("*.partial")}, QDir::Files),
                 QStringList());
    }

    // One encoder matrix that does not fit keeps the whole model as it is, although linear_q and
    // joint.pred.weight would fit. The target is then a byte-for-byte copy and the call still
    // counts as a success.
    void keepsAModelWhoseMatricesDoNotFitTheBlocks()
    {
        QList<TensorSpec> tensors = standardTensors;
        // Rows of 48 are one and a half blocks of 32. The total of 96 values would divide evenly,
        // so it is the row length that counts.
        tensors[0] =
                tensor("encoder.layers.0.feed_forward1.linear1.weight", GGML_TYPE_F32, {48, 2});
        const QByteArray source = modelFile(32, tensors);
        write(path(QStringLiteral("source.bin")), source);
        const auto outcome = ParakeetModelConverter::convertToQ8(
                path(QStringLiteral("source.bin")), path(QStringLiteral("target.bin")));
        QVERIFY(outcome);
        QCOMPARE(outcome.value(), ParakeetModelConverter::Outcome::keptPrecision);
        QCOMPARE(contentsOf(path(QStringLiteral("target.bin"))), source);
    }

    void refusesADamagedSourceAndKeepsTheTarget_data()
    {
        QTest::addColumn<QByteArray>("source");
        const QByteArray model = modelFile(32, standardTensors);
        // The last tensor holds 64 floats, or 256 bytes, so the cut falls inside its data.
        QTest::newRow("cut in a tensor") << model.left(model.size() - 10);
        // Magic and header take 4 + 15 * 4 = 64 bytes, so 30 ends in the middle of the seventh
        // header value.
        QTest::newRow("cut in the header") << model.left(30);
        QTest::newRow("no ggml file") << QByteArray("GGUF and something else entirely");
        QTest::newRow("empty") << QByteArray();
        QByteArray badType = model;
        // Steps back from the name over two extents (8 bytes) and the three fields before them
        // (12) to the start of the tensor. The type is the third field, hence the 8 added below.
        const qsizetype firstTensor = model.indexOf("encoder.layers.0.feed_forward1") - 8 - 12;
        const qint32 unknownType = 4; // a type ggml no longer has
        std::memcpy(badType.data() + firstTensor + 8, &unknownType, sizeof unknownType);
        QTest::newRow("unknown tensor type") << badType;
    }

    void refusesADamagedSourceAndKeepsTheTarget()
    {
        QFETCH(QByteArray, source);
        write(path(QStringLiteral("source.bin")), source);
        // An earlier result in place shows that a failed conversion does not overwrite or remove
        // the target.
        write(path(QStringLiteral("target.bin")), "the earlier conversion");
        const auto outcome = ParakeetModelConverter::convertToQ8(
                path(QStringLiteral("source.bin")), path(QStringLiteral("target.bin")));
        QVERIFY(!outcome);
        QVERIFY(outcome.error().sourceUnusable);
        QCOMPARE(contentsOf(path(QStringLiteral("target.bin"))),
                 QByteArray("the earlier conversion"));
        // Comparing the full listing also catches leftover temporary files. Sorting by name fixes
        // the order.
        const QStringList expected = {QStringLiteral("source.bin"), QStringLiteral("target.bin")};
        QCOMPARE(QDir(m_directory.path()).entryList(QDir::Files, QDir::Name), expected);
    }
};

QTEST_GUILESS_MAIN(TestParakeetModelConverter)
#include "TestParakeetModelConverter.moc"
