/*
 * Rewrites a ggml model file with its weight matrices stored as Q8_0, or copies it tensor by
 * tensor when they cannot all be converted. readLayout() first checks the structure of the whole
 * source, keeps the bytes before the tensors and notes where each tensor's data lies.
 * convertToQ8() then decides once for the whole file and goes through the tensors in their
 * original order, one in memory at a time. The output goes to a partial file that gets the
 * target's name only when complete. isWeightMatrix() serves both the decision and the writing, so
 * both must pass it the same flag.
 */
#include "platform/engines/ParakeetModelConverter.h"

#include <ggml.h>

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <cstring>
#include <vector>

namespace {

constexpr int hyperparameterCount = 15;
// Positions in the hyper-parameter array, counted from 0. readLayout() picks its fields by them
// and convertToQ8() overwrites the ftype in place, so they must match the order in the file.
constexpr int ftypeIndex = 6;
constexpr int predictionWidthIndex = 11;
constexpr int durationCountIndex = 13;
constexpr ggml_type targetType = GGML_TYPE_Q8_0;

// A tensor's header and the place of its data in the source. extent[0] is the row length; unused
// extents stay 1 so that rows() works for fewer dimensions: {640, 1024, 1, 1} has 1024 rows.
struct Tensor
{
    qint32 dimensions = 0;
    qint32 type = 0;
    qint32 extent[4] = {1, 1, 1, 1};
    QByteArray name;
    qint64 dataOffset = 0;
    qint64 dataBytes = 0;

    qint64 rows() const { return qint64(extent[1]) * extent[2] * extent[3]; }
};

struct Layout
{
    QByteArray preamble; // magic, hyper-parameters, filter bank, window, durations, vocabulary
    // As stored, so it can include a quantisation version; convertToQ8() takes that off before
    // comparing.
    qint32 ftype = 0;
    qint32 predictionWidth = 0;
    std::vector<Tensor> tensors;
};

// Reads the source while copying what it read into `copy` when one is set.
class Reader
{
public:
    explicit Reader(QFile &file) : m_file(file) { }

    bool read(void *into, qint64 bytes)
    {
        if (bytes < 0 || m_file.read(static_cast<char *>(into), bytes) != bytes)
            return false;
        if (m_copy)
            m_copy->append(static_cast<const char *>(into), bytes);
        return true;
    }
    bool readInt(qint32 &value) { return read(&value, sizeof value); }
    // Skips (or copies) a block whose size came from the file.
    bool pass(qint64 bytes)
    {
        // Checked before reading or seeking, so a corrupt size can neither ask for more than the
        // file holds nor move past its end. Negative sizes, such as a negative window length, are
        // refused here too.
        if (bytes < 0 || bytes > remaining())
            return false;
        if (!m_copy)
            return m_file.seek(m_file.pos() + bytes);
        const QByteArray block = m_file.read(bytes);
        if (block.size() != bytes)
            return false;
        m_copy->append(block);
        return true;
    }
    qint64 remaining() const { return m_file.size() - m_file.pos(); }
    qint64 position() const { return m_file.pos(); }
    void copyInto(QByteArray *copy) { m_copy = copy; }

private:
    QFile &m_file;
    QByteArray *m_copy = nullptr;
};

// A number within the range is not enough: ggml gives retired types a block size of 0, and
// readLayout() divides by the block size.
bool validType(qint32 type)
{
    if (type < 0 || type >= GGML_TYPE_COUNT)
        return false;
    const auto ggmlType = ggml_type(type);
    return ggml_blck_size(ggmlType) > 0 && ggml_type_size(ggmlType) > 0;
}

Result<Layout, QString> readLayout(QFile &file)
{
    using Outcome = Result<Layout, QString>;
    const auto damaged = [](const char *what) {
        return Outcome::failure(QStringLiteral("damaged model file (%1)").arg(QLatin1String(what)));
    };
    Layout layout;
    Reader reader(file);
    reader.copyInto(&layout.preamble);

    quint32 magic = 0;
    if (!reader.read(&magic, sizeof magic) || magic != GGML_FILE_MAGIC)
        return Outcome::failure(QStringLiteral("not a ggml model file"));
    qint32 hyperparameters[hyperparameterCount];
    if (!reader.read(hyperparameters, sizeof hyperparameters))
        return damaged("header");
    layout.ftype = hyperparameters[ftypeIndex];
    layout.predictionWidth = hyperparameters[predictionWidthIndex];

    qint32 melCount = 0, filterCount = 0, windowLength = 0, tokenCount = 0;
    // The signs are tested here because two negative counts would multiply to a positive size that
    // pass() could accept. As an example, 128 by 257 floats make a block of 131584 bytes.
    if (!reader.readInt(melCount) || !reader.readInt(filterCount) || melCount < 0 || filterCount < 0
        || !reader.pass(qint64(melCount) * filterCount * qint64(sizeof(float))))
        return damaged("filter bank");
    if (!reader.readInt(windowLength) || !reader.pass(qint64(windowLength) * qint64(sizeof(float))))
        return damaged("window");
    if (!reader.pass(qint64(hyperparameters[durationCountIndex]) * qint64(sizeof(quint32))))
        return damaged("durations");
    if (!reader.readInt(tokenCount) || tokenCount < 0)
        return damaged("vocabulary");
    for (qint32 token = 0; token < tokenCount; ++token) {
        qint32 length = 0;
        if (!reader.readInt(length) || !reader.pass(length))
            return damaged("vocabulary");
    }

    // The preamble ends here. Tensors are only located, not copied, so the layout of a large model
    // stays small in memory.
    reader.copyInto(nullptr);
    // Tensors follow one another up to the end of the file, with no count to compare against; a
    // file cut off inside a tensor fails in one of the checks below.
    while (reader.remaining() > 0) {
        Tensor tensor;
        qint32 nameLength = 0;
        if (!reader.readInt(tensor.dimensions) || !reader.readInt(nameLength)
            || !reader.readInt(tensor.type))
            return damaged("tensor header");
        if (tensor.dimensions < 1 || tensor.dimensions > 4 || nameLength < 1 || nameLength > 4096
            || !validType(tensor.type))
            return damaged("tensor header");
        for (qint32 dimension = 0; dimension < tensor.dimensions; ++dimension) {
            if (!reader.readInt(tensor.extent[dimension]) || tensor.extent[dimension] < 1)
                return damaged("tensor shape");
        }
        tensor.name.resize(nameLength);
        if (!reader.read(tensor.name.data(), nameLength))
            return damaged("tensor name");
        const auto type = ggml_type(tensor.type);
        // Rows consist of whole blocks, and ggml_row_size() relies on it. An F32 row of 640 values
        // takes 2560 bytes; as Q8_0 it is 20 blocks of 32 values at 34 bytes each, 680 bytes.
        if (tensor.extent[0] % ggml_blck_size(type) != 0)
            return damaged("tensor shape");
        tensor.dataBytes = qint64(ggml_row_size(type, tensor.extent[0])) * tensor.rows();
        tensor.dataOffset = reader.position();
        if (!reader.pass(tensor.dataBytes))
            return damaged("tensor data");
        layout.tensors.push_back(std::move(tensor));
    }
    return layout;
}

// The 2-D matrices libparakeet loads in the model's weight type; the others it reads as they
// are stored.
bool isWeightMatrix(const Tensor &tensor, bool predictionFitsBlocks)
{
    // Left as stored whatever their size, even when they are two-dimensional. The patterns are
    // anchored, so the whole name has to match.
    static const QList<QRegularExpression> alwaysFloat = {
            QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral(R"(encoder\.layers\..+\.conv\.depthwise_conv\.weight)"))),
            QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral(R"(encoder\.layers\..+\.self_attn\.pos_bias_[uv])"))),
    };
    static const QList<QRegularExpression> predictionAndJoint = {
            QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral(R"(decoder\.prediction\.embed\.weight)"))),
            QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral(R"(decoder\.prediction\.dec_rnn\.lstm\.weight_(ih|hh)_l.*)"))),
            QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral(R"(joint\.(pred|joint_net\.2)\.weight)"))),
    };
    if (tensor.dimensions != 2)
        return false;
    const QString name = QString::fromUtf8(tensor.name);
    for (const QRegularExpression &pattern : alwaysFloat) {
        if (pattern.match(name).hasMatch())
            return false;
    }
    // When the prediction width is no multiple of the block size, these matrices stay as stored
    // and do not keep the rest from being quantised. A width of 640 fits blocks of 32, so there
    // they count as weight matrices like the others.
    if (!predictionFitsBlocks) {
        for (const QRegularExpression &pattern : predictionAndJoint) {
            if (pattern.match(name).hasMatch())
                return false;
        }
    }
    return true;
}

bool writeAll(QFile &file, const void *data, qint64 bytes)
{
    return file.write(static_cast<const char *>(data), bytes) == bytes;
}

// Writes the fields in the order readLayout() reads them, with only the extents in use. The type
// is a parameter because a quantised tensor keeps its name and shape but not its stored type.
bool writeTensorHeader(QFile &file, const Tensor &tensor, qint32 type)
{
    const qint32 nameLength = qint32(tensor.name.size());
    bool ok = writeAll(file, &tensor.dimensions, sizeof tensor.dimensions)
            && writeAll(file, &nameLength, sizeof nameLength) && writeAll(file, &type, sizeof type);
    for (qint32 dimension = 0; ok && dimension < tensor.dimensions; ++dimension)
        ok = writeAll(file, &tensor.extent[dimension], sizeof(qint32));
    return ok && writeAll(file, tensor.name.constData(), nameLength);
}

// The tensor's values as 32-bit floats (it is F32 or F16).
std::vector<float> floatsOf(const Tensor &tensor, const QByteArray &data)
{
    // convertToQ8() has checked that the data holds dataBytes, which is 4 bytes a value for F32
    // and 2 for F16, so neither branch reads past its end.
    const qint64 count = qint64(tensor.extent[0]) * tensor.rows();
    std::vector<float> values(static_cast<std::size_t>(count));
    if (tensor.type == GGML_TYPE_F16)
        ggml_fp16_to_fp32_row(reinterpret_cast<const ggml_fp16_t *>(data.constData()),
                              values.data(), count);
    else
        std::memcpy(values.data(), data.constData(), std::size_t(count) * sizeof(float));
    return values;
}

} // namespace

Result<ParakeetModelConverter::Outcome, ParakeetModelConverter::Failure>
ParakeetModelConverter::convertToQ8(const QString &sourcePath, const QString &targetPath,
                                    const Progress &progress)
{
    using Converted = Result<Outcome, Failure>;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return Converted::failure({false, source.errorString()});
    // A layout error ends the conversion before any file is created. The true in this failure
    // marks a source that readLayout() rejected; the other failures here carry false.
    Result<Layout, QString> read = readLayout(source);
    if (!read)
        return Converted::failure({true, read.error()});
    const Layout &layout = read.value();

    // The loader gives all weight matrices one type: quantise all of them or none.
    const qint32 baseType = layout.ftype % GGML_QNT_VERSION_FACTOR;
    const qint64 block = ggml_blck_size(targetType);
    const bool predictionFitsBlocks = layout.predictionWidth % block == 0;
    // Only a file marked F32 or F16 is a candidate; one that is already quantised is copied as it
    // is. A single weight matrix of another type, or with rows that do not fill whole blocks (100
    // values leave 4 over after blocks of 32), turns the flag off for the whole file, and nothing
    // turns it on again.
    bool quantize = baseType == GGML_FTYPE_ALL_F32 || baseType == GGML_FTYPE_MOSTLY_F16;
    for (const Tensor &tensor : layout.tensors) {
        if (quantize && isWeightMatrix(tensor, predictionFitsBlocks))
            quantize = (tensor.type == GGML_TYPE_F32 || tensor.type == GGML_TYPE_F16)
                    && tensor.extent[0] % block == 0;
    }

    // The partial file lies beside the target, so the final rename stays within one folder. The
    // unique name and NewOnly keep two conversions to the same target from writing into one file.
    const QString partialPath = targetPath + QLatin1Char('.')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(".partial");
    QFile partial(partialPath);
    if (!partial.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Converted::failure({false, partial.errorString()});
    // Until the partial file is closed below, each failure has to leave through here, or the file
    // would stay behind. The reason is a copy of the text, so close(), which clears the device's
    // error, cannot lose it.
    const auto fail = [&](const QString &reason) {
        partial.close();
        QFile::remove(partialPath);
        return Converted::failure({false, reason});
    };

    QByteArray preamble = layout.preamble;
    if (quantize) {
        const qint32 ftype = GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q8_0;
        // The ftype is the only part of the preamble that changes. It follows the 4-byte magic and
        // six 4-byte integers, so it starts at byte 28, and it must agree with the types in the
        // tensor headers written below.
        std::memcpy(preamble.data() + sizeof(quint32) + ftypeIndex * sizeof(qint32), &ftype,
                    sizeof ftype);
    }
    if (!writeAll(partial, preamble.constData(), preamble.size()))
        return fail(partial.errorString());

    const double total = double(std::max<qint64>(source.size(), 1));
    // Below zero so that the first tensor is sure to report; after it, only steps of at least 0.01
    // do.
    double reported = -1;
    for (const Tensor &tensor : layout.tensors) {
        if (!source.seek(tensor.dataOffset))
            return fail(source.errorString());
        const QByteArray data = source.read(tensor.dataBytes);
        // readLayout() found this many bytes at this place, so a short read means the source is no
        // longer what was checked.
        if (data.size() != tensor.dataBytes)
            return fail(QStringLiteral("the model file changed while it was read"));
        if (quantize && isWeightMatrix(tensor, predictionFitsBlocks)) {
            const std::vector<float> values = floatsOf(tensor, data);
            QByteArray quantized(qint64(ggml_row_size(targetType, tensor.extent[0])) * tensor.rows(),
                                 Qt::Uninitialized);
            // Converts all rows in one call, from the first value on and without an importance
            // matrix, which Q8_0 does not need. The result is the number of bytes written.
            const std::size_t written =
                    ggml_quantize_chunk(targetType, values.data(), quantized.data(), 0,
                                        tensor.rows(), tensor.extent[0], nullptr);
            if (qint64(written) != quantized.size())
                return fail(QStringLiteral("quantisation gave an unexpected size"));
            if (!writeTensorHeader(partial, tensor, targetType)
                || !writeAll(partial, quantized.constData(), quantized.size()))
                return fail(partial.errorString());
        } else if (!writeTensorHeader(partial, tensor, tensor.type)
                   || !writeAll(partial, data.constData(), data.size())) {
            return fail(partial.errorString());
        }
        const double fraction = double(tensor.dataOffset + tensor.dataBytes) / total;
        if (progress && fraction - reported >= 0.01) {
            progress(fraction);
            reported = fraction;
        }
    }

    // Buffered bytes may fail to be written only now, and close() returns no result, so the error
    // has to be caught here.
    if (!partial.flush())
        return fail(partial.errorString());
    partial.close();
    // QFile::rename() does not replace an existing file, so an earlier target has to go first, and
    // it goes only once the new file is complete.
    QFile::remove(targetPath);
    if (!QFile::rename(partialPath, targetPath)) {
        QFile::remove(partialPath);
        return Converted::failure(
                {false, QStringLiteral("the converted model could not be moved into place")});
    }
    // Ends the progress at exactly 1.0 when the last step was too small to report or there were no
    // tensors; a 1.0 already reported is not repeated.
    if (progress && reported < 1.0)
        progress(1.0);
    return quantize ? Outcome::quantized : Outcome::keptPrecision;
}
