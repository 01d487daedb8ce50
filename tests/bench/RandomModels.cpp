/*
 * Writes model files in whisper.cpp's binary layout with made-up weights, so that the engines can
 * load and run them without the trained models. Each model function lists header, mel filters,
 * vocabulary and tensors in the order they go to disk, and ModelFile turns them into bytes. Values
 * come from Fill functions that share one random stream with a fixed seed, so changing the order
 * or size of random tensors changes the values of those after them. The output biases and the
 * decoder's embeddings are chosen by hand to make decoding run at a speech-like pace.
 */
#include "RandomModels.h"

#include <ggml.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// xoshiro256+ seeded by splitmix64: fast, and the same file on every machine.
class Random
{
public:
    // Each word is hashed from a different step of the seed. The steps map one to one, so the four
    // words differ and the state cannot be all zero, which the generator would never leave. Seed 0
    // therefore works too.
    explicit Random(uint64_t seed)
    {
        for (uint64_t &word : m_state) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    double uniform()
    {
        // The result comes from the state before it moves on, and t has to be saved before
        // m_state[1] changes.
        const uint64_t result = m_state[0] + m_state[3];
        const uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = (m_state[3] << 45) | (m_state[3] >> 19);
        // The upper 53 bits fill a double exactly and give values from 0 up to, but not including,
        // 1. A shifted result of 2^52, for example, gives 0.5.
        return double(result >> 11) * 0x1.0p-53;
    }

    // Box-Muller, one value of each pair kept for the next call.
    float normal()
    {
        if (m_spare) {
            m_spare = false;
            return m_spareValue;
        }
        // uniform() can return 0, whose logarithm is minus infinity; the tiny addend caps the
        // radius near 37 and is lost in rounding for any other value. Radius and angle are drawn
        // in separate statements, which fixes their order for every compiler.
        const double radius = std::sqrt(-2.0 * std::log(uniform() + 1e-300));
        const double angle = 2.0 * M_PI * uniform();
        m_spareValue = float(radius * std::sin(angle));
        m_spare = true;
        return float(radius * std::cos(angle));
    }

private:
    uint64_t m_state[4];
    bool m_spare = false;
    float m_spareValue = 0;
};

// A normal value that depends on the key alone, for tensors whose rows others are made from.
float keyedNormal(uint64_t key)
{
    // A fresh generator for each call leaves the file's stream alone, so the same key can be asked
    // again, in any order, with the same answer.
    Random random(key);
    return random.normal();
}

// Element values of one tensor, by index.
using Fill = std::function<float(int64_t index, Random &random)>;

Fill normal(double deviation)
{
    // Takes its numbers from the stream passed in, one per element.
    return [deviation](int64_t, Random &random) { return float(random.normal() * deviation); };
}

Fill constant(float value)
{
    // Draws nothing, so constant tensors can be added or removed without changing the random ones.
    return [value](int64_t, Random &) { return value; };
}

// Writes values in the machine's byte order and remembers the first failure, so the model
// functions can write on without checking. Whether it all worked is known at commit.
class ModelFile
{
public:
    // The fixed seed gives the same weights on every run.
    explicit ModelFile(const QString &path) : m_file(path), m_random(0x5eed) { }

    bool open() { return m_file.open(QIODevice::WriteOnly); }
    // After a failed write nothing is committed, and QSaveFile drops its temporary file. The final
    // name thus appears only for a complete model, which write() relies on when it finds one.
    bool commit() { return m_ok && m_file.commit(); }
    QString errorString() const { return m_ok ? m_file.errorString() : m_error; }

    // The width on disk is that of T, which is why callers convert to qint32 or quint32
    // explicitly.
    template<typename T>
    void scalar(T value)
    {
        bytes(&value, sizeof value);
    }
    void floats(const std::vector<float> &values)
    {
        bytes(values.data(), qint64(values.size() * sizeof(float)));
    }
    void text(const QByteArray &word)
    {
        // The length counts bytes, not characters, and no terminator follows: "<unk>" is written
        // as 5 and five bytes.
        scalar(qint32(word.size()));
        bytes(word.constData(), word.size());
    }

    // One tensor: its header (dimensions innermost first), then its data in `type`.
    void tensor(const QByteArray &name, std::vector<int64_t> extent, ggml_type type,
                const Fill &fill)
    {
        // The lengths come first so that a reader knows how many dimensions and how many name
        // bytes follow.
        scalar(qint32(extent.size()));
        scalar(qint32(name.size()));
        scalar(qint32(type));
        for (const int64_t dimension : extent)
            scalar(qint32(dimension));
        bytes(name.constData(), name.size());

        // The innermost dimension is the row, the unit that quantising works on. The extent needs
        // at least one dimension, and that one must not be zero.
        const int64_t rowLength = extent.front();
        int64_t rows = 1;
        for (size_t dimension = 1; dimension < extent.size(); ++dimension)
            rows *= extent[dimension];
        // A few rows at a time keeps the memory small for the largest matrices.
        const int64_t rowsPerChunk = std::max<int64_t>(1, (1 << 20) / rowLength);
        std::vector<float> values;
        std::vector<char> encoded;
        // Example: rows of 640 values give 1638 rows per chunk, so 8193 rows take five full chunks
        // and a last one of 3. Rows beyond 2^20 values still go one at a time, which keeps the
        // loop moving.
        for (int64_t row = 0; row < rows; row += rowsPerChunk) {
            const int64_t chunkRows = std::min(rowsPerChunk, rows - row);
            values.resize(size_t(chunkRows * rowLength));
            // Elements are filled once each in ascending order, with an index into the whole
            // tensor, so the chunk size has no effect on the values.
            for (int64_t index = 0; index < chunkRows * rowLength; ++index)
                values[size_t(index)] = fill(row * rowLength + index, m_random);
            switch (type) {
            case GGML_TYPE_F32:
                floats(values);
                break;
            case GGML_TYPE_I32: {
                // Fill yields floats, which hold whole numbers exactly up to 2^24.
                std::vector<int32_t> integers(values.begin(), values.end());
                bytes(integers.data(), qint64(integers.size() * sizeof(int32_t)));
                break;
            }
            case GGML_TYPE_F16:
                encoded.resize(values.size() * sizeof(ggml_fp16_t));
                ggml_fp32_to_fp16_row(values.data(),
                                      reinterpret_cast<ggml_fp16_t *>(encoded.data()),
                                      int64_t(values.size()));
                bytes(encoded.data(), qint64(encoded.size()));
                break;
            default:
                // Quantised rows are packed in blocks: Q8_0 stores 32 values in 34 bytes, so a row
                // of 1024 takes 1088. Row lengths must therefore be multiples of 32, as all the
                // matrices given this type below are.
                encoded.resize(ggml_row_size(type, rowLength) * size_t(chunkRows));
                // The start is 0 because both buffers hold just this chunk, not the whole tensor.
                ggml_quantize_chunk(type, values.data(), encoded.data(), 0, chunkRows, rowLength,
                                    nullptr);
                bytes(encoded.data(), qint64(encoded.size()));
                break;
            }
        }
    }

private:
    void bytes(const void *data, qint64 size)
    {
        // Once a write falls short the rest are skipped, so the message kept is that of the first
        // failure.
        if (m_ok && m_file.write(static_cast<const char *>(data), size) != size) {
            m_ok = false;
            m_error = m_file.errorString();
        }
    }

    QSaveFile m_file;
    Random m_random;
    bool m_ok = true;
    QString m_error;
};

// Triangular filters on the mel scale over `bins` frequency bins of 0..8 kHz.
std::vector<float> melFilters(int mels, int bins)
{
    // On this scale 700 Hz lies at about 781 mel and 8 kHz at about 2840.
    const auto toMel = [](double hertz) { return 2595.0 * std::log10(1.0 + hertz / 700.0); };
    const auto toHertz = [](double mel) { return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0); };
    // Neighbouring filters share edges: filter m rises from edge m to m + 1 and falls to m + 2, so
    // two more edges than filters are needed. They are evenly spaced in mel, hence narrow at the
    // bottom and wide at the top in hertz.
    std::vector<double> edges(size_t(mels + 2));
    for (int edge = 0; edge < mels + 2; ++edge)
        edges[size_t(edge)] = toHertz(toMel(8000.0) * edge / (mels + 1));
    std::vector<float> filters(size_t(mels * bins), 0.0f);
    for (int mel = 0; mel < mels; ++mel) {
        for (int bin = 0; bin < bins; ++bin) {
            // The first bin is 0 Hz and the last 8 kHz, so 201 bins lie 40 Hz apart and 257 lie
            // 31.25 Hz apart.
            const double hertz = 8000.0 * bin / (bins - 1);
            const double left = edges[size_t(mel)], middle = edges[size_t(mel + 1)],
                         right = edges[size_t(mel + 2)];
            // The weight peaks at 1 in the middle and is 0 outside. A narrow filter can fall
            // between two bins and stay zero: the first of 128 ends near 28 Hz, below the second
            // of 257 bins.
            double weight = 0.0;
            if (hertz > left && hertz <= middle)
                weight = (hertz - left) / (middle - left);
            else if (hertz > middle && hertz < right)
                weight = (right - hertz) / (right - middle);
            filters[size_t(mel * bins + bin)] = float(weight);
        }
    }
    return filters;
}

// Word pieces that read like syllables; every third starts a word.
QByteArray piece(int index, const QByteArray &wordStart)
{
    // The 14 consonants and 5 vowels set the divisors below, so the lists and those numbers must
    // change together.
    static const char consonants[] = "bdfgklmnprstvz";
    static const char vowels[] = "aeiou";
    QByteArray word = index % 3 == 0 ? wordStart : QByteArray();
    int rest = index;
    // One syllable for each base-70 digit of the index, lowest first, so different indexes get
    // different letters. Index 300 gives "me" from 300 % 14 = 6 and 21 % 5 = 1, then "ka" from the
    // remaining 4; being divisible by 3 it also starts a word. The loop runs at least once, so
    // index 0 gives "ba".
    do {
        word += consonants[rest % 14];
        rest /= 14;
        word += vowels[rest % 5];
        rest /= 5;
    } while (rest > 0);
    return word;
}

RandomModels::Made write(const QString &folder, const QString &fileName,
                         const std::function<void(ModelFile &)> &contents)
{
    RandomModels::Made made;
    made.path = QDir(folder).filePath(fileName);
    // A file already there is taken as it is, with written left false. After a change to the
    // contents the old file has to be deleted for the change to show.
    if (QFileInfo(made.path).isFile())
        return made;
    if (!QDir().mkpath(folder)) {
        made.error = QStringLiteral("cannot make ") + folder;
        return made;
    }
    ModelFile file(made.path);
    if (!file.open()) {
        made.error = file.errorString();
        return made;
    }
    // The contents report no errors themselves; a failed write surfaces at the commit.
    contents(file);
    if (!file.commit())
        made.error = file.errorString();
    made.written = made.error.isEmpty();
    return made;
}

} // namespace

QString RandomModels::parakeetFileName()
{
    return QStringLiteral("parakeet-tdt-0.6b-v3-q8_0.bin");
}

QString RandomModels::whisperFileName()
{
    // DictationBench::start links a file of this same name out of its models folder.
    return QStringLiteral("ggml-base.bin");
}

RandomModels::Made RandomModels::parakeetTdt(const QString &folder)
{
    return write(folder, parakeetFileName(), [](ModelFile &file) {
        // The sizes feed both the header and the tensor shapes below, so the two agree when one is
        // changed here.
        const int vocabulary = 8192, state = 1024, heads = 8, layers = 24, mels = 128, fft = 512,
                  subsampling = 8, channels = 256, kernel = 9, prediction = 640,
                  predictionLayers = 2, durations = 5, maxTokens = 10;
        const ggml_type weights = GGML_TYPE_Q8_0;
        file.scalar(quint32(GGML_FILE_MAGIC));
        // The reader takes these by position, so their order is fixed. The format entry carries
        // the quantisation version in multiples of the factor and the weight type in the
        // remainder.
        for (const int value :
             {vocabulary, 5000, state, heads, layers, mels,
              int(GGML_QNT_VERSION * GGML_QNT_VERSION_FACTOR + GGML_FTYPE_MOSTLY_Q8_0), fft,
              subsampling, channels, kernel, prediction, predictionLayers, durations, maxTokens})
            file.scalar(qint32(value));
        file.scalar(qint32(mels));
        file.scalar(qint32(fft / 2 + 1));
        file.floats(melFilters(mels, fft / 2 + 1));
        // A Hann window that divides by the length and not by the length less one: sample 0 is 0
        // and sample 200 is 1.
        std::vector<float> window(400);
        for (size_t sample = 0; sample < window.size(); ++sample)
            window[sample] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * sample / window.size()));
        file.scalar(qint32(window.size()));
        file.floats(window);
        // The duration table, 0 to 4 frames, matches the last five outputs of the joint network.
        for (quint32 duration = 0; duration < quint32(durations); ++duration)
            file.scalar(duration);
        file.scalar(qint32(vocabulary));
        file.text("<unk>");
        // Token 0 was written above, so the count still comes to the announced 8192.
        for (int token = 1; token < vocabulary; ++token)
            file.text(piece(token, "\xe2\x96\x81"));

        // Matrices scaled by their input width keep every layer's output near unit size.
        const auto matrix = [&](const QByteArray &name, int64_t inputs, int64_t outputs) {
            // With 1024 inputs the deviation is 1/32: a sum over 1024 unit-sized inputs then has a
            // variance of 1024/1024 = 1.
            file.tensor(name, {inputs, outputs}, weights, normal(1.0 / std::sqrt(double(inputs))));
        };
        const auto vector = [&](const QByteArray &name, int64_t length, float value) {
            file.tensor(name, {length}, GGML_TYPE_F32, constant(value));
        };
        // 128 mels reduced by 8 leave 16 rows of 256 channels, 4096 values for each frame.
        const int features = (mels / subsampling) * channels;
        matrix("encoder.pre_encode.out.weight", features, state);
        vector("encoder.pre_encode.out.bias", state, 0.0f);
        // Numbers 1 and 4 are left out as those steps have no weights. Steps 3 and 6 mix the 256
        // channels at one point; the others see a 3 by 3 patch, in steps 2 and 5 of a single
        // channel, so nine inputs give a deviation of 1/3.
        for (const char *conv : {"0", "2", "3", "5", "6"}) {
            const bool pointwise = conv == QByteArray("3") || conv == QByteArray("6");
            const QByteArray prefix = QByteArray("encoder.pre_encode.conv.") + conv;
            if (pointwise)
                file.tensor(prefix + ".weight", {1, 1, channels, channels}, GGML_TYPE_F32,
                            normal(1.0 / std::sqrt(double(channels))));
            else
                file.tensor(prefix + ".weight", {3, 3, 1, channels}, GGML_TYPE_F32,
                            normal(1.0 / 3.0));
            file.tensor(prefix + ".bias", {1, 1, channels, 1}, GGML_TYPE_F32, constant(0.0f));
        }
        for (int layer = 0; layer < layers; ++layer) {
            const QByteArray prefix = "encoder.layers." + QByteArray::number(layer) + '.';
            // A scale of 1 and a shift of 0 leave the normalised values as they are.
            const auto norm = [&](const char *name) {
                vector(prefix + name + ".weight", state, 1.0f);
                vector(prefix + name + ".bias", state, 0.0f);
            };
            norm("norm_feed_forward1");
            matrix(prefix + "feed_forward1.linear1.weight", state, 4 * state);
            matrix(prefix + "feed_forward1.linear2.weight", 4 * state, state);
            norm("norm_conv");
            // Twice the width, because the gated unit after it uses one half to gate the other and
            // returns to 1024.
            matrix(prefix + "conv.pointwise_conv1.weight", state, 2 * state);
            // Each channel is filtered alone over nine frames, so the deviation follows from the
            // kernel and not from the layer's width.
            file.tensor(prefix + "conv.depthwise_conv.weight", {kernel, state}, GGML_TYPE_F32,
                        normal(1.0 / 3.0));
            // Scale 1, shift 0, mean 0 and variance 1 make the batch normalisation pass its input
            // through.
            vector(prefix + "conv.batch_norm.weight", state, 1.0f);
            vector(prefix + "conv.batch_norm.bias", state, 0.0f);
            vector(prefix + "conv.batch_norm.running_mean", state, 0.0f);
            vector(prefix + "conv.batch_norm.running_var", state, 1.0f);
            file.tensor(prefix + "conv.batch_norm.num_batches_tracked", {1}, GGML_TYPE_I32,
                        constant(0.0f));
            matrix(prefix + "conv.pointwise_conv2.weight", state, state);
            norm("norm_self_att");
            // The position biases are kept per head: 1024 / 8 = 128 values for each of 8.
            file.tensor(prefix + "self_attn.pos_bias_u", {state / heads, heads}, GGML_TYPE_F32,
                        constant(0.0f));
            file.tensor(prefix + "self_attn.pos_bias_v", {state / heads, heads}, GGML_TYPE_F32,
                        constant(0.0f));
            for (const char *projection :
                 {"linear_q", "linear_k", "linear_v", "linear_out", "linear_pos"})
                matrix(prefix + "self_attn." + projection + ".weight", state, state);
            norm("norm_feed_forward2");
            matrix(prefix + "feed_forward2.linear1.weight", state, 4 * state);
            matrix(prefix + "feed_forward2.linear2.weight", 4 * state, state);
            norm("norm_out");
        }
        // One row more than there are tokens, for the blank. Rows are looked up and not summed, so
        // unit deviation needs no scaling by width.
        file.tensor("decoder.prediction.embed.weight", {prediction, vocabulary + 1}, weights,
                    normal(1.0));
        for (int layer = 0; layer < predictionLayers; ++layer) {
            const QByteArray suffix = QByteArray::number(layer);
            // The four gates of an LSTM layer are stored as one matrix, hence 4 * 640 = 2560
            // outputs.
            matrix("decoder.prediction.dec_rnn.lstm.weight_ih_l" + suffix, prediction,
                   4 * prediction);
            matrix("decoder.prediction.dec_rnn.lstm.weight_hh_l" + suffix, prediction,
                   4 * prediction);
            vector("decoder.prediction.dec_rnn.lstm.bias_h_l" + suffix, 4 * prediction, 0.0f);
        }
        matrix("joint.pred.weight", prediction, prediction);
        vector("joint.pred.bias", prediction, 0.0f);
        matrix("joint.enc.weight", state, prediction);
        vector("joint.enc.bias", prediction, 0.0f);
        // 8198 outputs: tokens 0 to 8191, the blank at 8192 and the five durations at 8193 to
        // 8197.
        matrix("joint.joint_net.2.weight", prediction, vocabulary + 1 + durations);
        // Every fourth frame a token that moves on by four: about three tokens a second, as in
        // speech, whatever the noise in the encoder's output.
        file.tensor("joint.joint_net.2.bias", {vocabulary + 1 + durations}, GGML_TYPE_F32,
                    [=](int64_t index, Random &) {
                        // The matrix before this adds noise of roughly unit size, so 20 either way
                        // settles the matter: the blank does not win, and 8197 wins among the
                        // durations. Which token is chosen stays up to the noise.
                        if (index == vocabulary)
                            return -20.0f; // blank
                        if (index == vocabulary + durations)
                            return 20.0f; // the longest duration, 4 frames
                        return 0.0f;
                    });
    });
}

RandomModels::Made RandomModels::whisperBase(const QString &folder)
{
    return write(folder, whisperFileName(), [](ModelFile &file) {
        // The vocabulary counts 1608 more tokens than have a text in the file. whisper.cpp names
        // those special ones itself when it loads the model.
        const int vocabulary = 51865, audioContext = 1500, state = 512, heads = 8, layers = 6,
                  textContext = 448, mels = 80, textTokens = 50257;
        file.scalar(quint32(GGML_FILE_MAGIC));
        // State, heads and layers appear twice, first for the encoder and then for the decoder;
        // here both are the same size.
        for (const int value : {vocabulary, audioContext, state, heads, layers, textContext, state,
                                heads, layers, mels, int(GGML_FTYPE_MOSTLY_F16)})
            file.scalar(qint32(value));
        file.scalar(qint32(mels));
        file.scalar(qint32(201));
        file.floats(melFilters(mels, 201));
        file.scalar(qint32(textTokens));
        // libwhisper looks up the lone space (220, as in the real vocabulary) by its text.
        for (int token = 0; token < textTokens; ++token)
            file.text(token == 220 ? QByteArray(" ") : piece(token, " "));

        const auto matrix = [&](const QByteArray &name, int64_t inputs, int64_t outputs) {
            file.tensor(name, {inputs, outputs}, GGML_TYPE_F16,
                        normal(1.0 / std::sqrt(double(inputs))));
        };
        const auto vector = [&](const QByteArray &name, int64_t length, float value) {
            file.tensor(name, {length}, GGML_TYPE_F32, constant(value));
        };
        const auto sinusoids = [&](const QByteArray &name, int64_t positions) {
            file.tensor(name, {state, positions}, GGML_TYPE_F32, [=](int64_t index, Random &) {
                const int64_t position = index / state, channel = index % state;
                // The halving is a whole-number division, so a sine and the cosine after it share
                // a rate. It falls from 1 towards 1/10000: channels 256 and 257 get 10000^-0.5 =
                // 0.01.
                const double rate = std::pow(10000.0, -double(channel / 2) / (state / 2));
                return float(channel % 2 ? std::cos(position * rate) : std::sin(position * rate));
            });
        };
        // A block whose output projections are zero adds nothing to what enters it.
        const auto projection = [&](const QByteArray &name, int64_t inputs, int64_t outputs,
                                    bool adds) {
            // The zero matrix keeps name, shape and type, so the loader finds what it expects and
            // the engine does the same amount of arithmetic.
            if (adds)
                matrix(name, inputs, outputs);
            else
                file.tensor(name, {inputs, outputs}, GGML_TYPE_F16, constant(0.0f));
        };
        const auto block = [&](const QByteArray &prefix, const char *attention, bool adds) {
            vector(prefix + attention + "_ln.weight", state, 1.0f);
            vector(prefix + attention + "_ln.bias", state, 0.0f);
            // Zeroing "out" is enough to silence the attention, as it is the last step and its
            // bias is zero too. The key has no bias in Whisper's layout.
            for (const char *part : {"query", "key", "value", "out"}) {
                projection(prefix + attention + '.' + part + ".weight", state, state,
                           adds || part != QByteArray("out"));
                if (part != QByteArray("key"))
                    vector(prefix + attention + '.' + part + ".bias", state, 0.0f);
            }
        };
        const auto mlp = [&](const QByteArray &prefix, bool adds) {
            vector(prefix + "mlp_ln.weight", state, 1.0f);
            vector(prefix + "mlp_ln.bias", state, 0.0f);
            matrix(prefix + "mlp.0.weight", state, 4 * state);
            vector(prefix + "mlp.0.bias", 4 * state, 0.0f);
            // The second matrix ends the block, so with zeros here and in its bias nothing is
            // added.
            projection(prefix + "mlp.2.weight", 4 * state, state, adds);
            vector(prefix + "mlp.2.bias", state, 0.0f);
        };

        sinusoids("encoder.positional_embedding", audioContext);
        // Each output sums three frames of 80 mels, 240 inputs, which sets the deviation.
        file.tensor("encoder.conv1.weight", {3, mels, state}, GGML_TYPE_F16,
                    normal(1.0 / std::sqrt(3.0 * mels)));
        file.tensor("encoder.conv1.bias", {1, state}, GGML_TYPE_F32, constant(0.0f));
        file.tensor("encoder.conv2.weight", {3, state, state}, GGML_TYPE_F16,
                    normal(1.0 / std::sqrt(3.0 * state)));
        file.tensor("encoder.conv2.bias", {1, state}, GGML_TYPE_F32, constant(0.0f));
        for (int layer = 0; layer < layers; ++layer) {
            const QByteArray prefix = "encoder.blocks." + QByteArray::number(layer) + '.';
            block(prefix, "attn", true);
            mlp(prefix, true);
        }
        vector("encoder.ln_post.weight", state, 1.0f);
        vector("encoder.ln_post.bias", state, 0.0f);

        // The decoder reads like a confident speaker: its blocks add nothing to what enters them,
        // so each position's output is the token embedded along that position's (random)
        // embedding, a text token of its own for each position, and the end of text after
        // `spokenTokens`. Random weights everywhere would fail every quality check and decode
        // the window again at every temperature.
        const int spokenTokens = 32, firstSpoken = 300;
        // Row and channel take separate halves of the key, so no two places share one.
        const auto position = [](int64_t row, int64_t channel) {
            return keyedNormal(uint64_t(row) << 32 | uint64_t(channel));
        };
        // The lengths are needed to scale the token rows below to an exact size. With 512 unit
        // normal values they come to about 22.6.
        std::vector<double> positionLength(size_t(textContext), 0.0);
        for (int row = 0; row < textContext; ++row) {
            for (int channel = 0; channel < state; ++channel)
                positionLength[size_t(row)] += std::pow(position(row, channel), 2);
            positionLength[size_t(row)] = std::sqrt(positionLength[size_t(row)]);
        }
        file.tensor("decoder.positional_embedding", {state, textContext}, GGML_TYPE_F32,
                    [=](int64_t index, Random &) { return position(index / state, index % state); });
        const int endOfText = textTokens; // the first token after the text tokens
        file.tensor("decoder.token_embedding.weight", {state, vocabulary}, GGML_TYPE_F16,
                    [=](int64_t index, Random &random) {
                        // Whisper uses this table for its output as well, scoring a token by the
                        // product of its row with the decoder's output. At position 5 token 305
                        // points the same way and scores about 1.5 * 22.6 = 34 before the final
                        // norm, while random rows score around 1.
                        const int64_t token = index / state, channel = index % state;
                        int64_t row = -1;
                        double length = 1.5;
                        if (token >= firstSpoken && token < firstSpoken + textContext) {
                            row = token - firstSpoken;
                        } else if (token == endOfText) {
                            // Token 332 points along position 32 as well. Twice its length lets
                            // the end of text outscore it there, about 68 to 34.
                            row = spokenTokens;
                            length = 3.0;
                        }
                        // The remaining tokens get random rows of about unit length, since 512
                        // values of variance 1/512 add up to 1.
                        if (row < 0)
                            return float(random.normal() / std::sqrt(double(state)));
                        return float(length * position(row, channel) / positionLength[size_t(row)]);
                    });
        for (int layer = 0; layer < layers; ++layer) {
            const QByteArray prefix = "decoder.blocks." + QByteArray::number(layer) + '.';
            block(prefix, "attn", false);
            // With the cross attention silenced too, what the encoder makes of the sound does not
            // reach the text, though it is still computed.
            block(prefix, "cross_attn", false);
            mlp(prefix, false);
        }
        vector("decoder.ln.weight", state, 1.0f);
        vector("decoder.ln.bias", state, 0.0f);
    });
}
