// The video file writer over libavformat, libavcodec and libswscale: pictures
// are converted from RGBA8 (bottom row first) to the encoder's pixel format,
// audio is regrouped into the audio encoder's frame size, and every packet is
// interleaved into the container with timestamps counted in whole frames.
#include "platform/video_file.h"

#include "platform/output_file.h"
#include "platform/video_source_data.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

// One recording in progress, from openVideoFile or openCopyVideoFile until finishVideoFile or
// discardVideoFile frees it. Pictures arrive through writeVideoFrame, or as ready packets through
// copyVideoPacket, and sound through writeAudioFrames; both kinds end up in `format`, whose bytes
// go to the temporary file. The two pts counters run independently, and the muxer orders the
// packets by time. The final name is committed after the encoders are drained, the trailer is
// written and the file is closed, so a failure before that leads to discarding the temporary.
struct VideoFile {
  VideoFileSettings settings;
  OutputFile output;       // the exclusively created temporary file
  std::string temporary;   // its name, for messages
  std::string descriptor;  // /proc/self/fd/N: FFmpeg opens the file through it, never by name
  AVFormatContext* format = nullptr;
  // Stays null when the pictures are copied from a model; `scaler` and `picture` are then null
  // too, and finishVideoFile has no picture encoder to drain.
  AVCodecContext* video = nullptr;
  // Stays null when the settings ask for no audio, and finishVideoFile then skips the sound.
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  // Reused for every packet, encoded or copied; av_interleaved_write_frame takes over its contents
  // and leaves it blank.
  AVPacket* packet = nullptr;
  int64_t videoPts = 0;    // frames
  int64_t audioPts = 0;    // audio frames
  int audioFrameSize = 0;  // audio frames per encoder frame
  // Below audioFrameSize between successful calls, because a full frame is sent at once.
  int audioFill = 0;       // audio frames waiting in `sound`
  bool planarAudio = false;
};

namespace {

// The regrouping size for an encoder that reports no frame size of its own, as PCM does.
constexpr int kPcmChunkFrames = 1024;
constexpr int kAacBitRate = 256000;

// libx264 is looked up by name because a lookup by codec id could return another H.264 encoder,
// which need not know the preset and crf options set in openVideoStream.
const AVCodec* videoCodec(bool lossless) {
  return lossless ? avcodec_find_encoder(AV_CODEC_ID_FFV1) : avcodec_find_encoder_by_name("libx264");
}

const AVCodec* audioCodec(bool lossless) {
  return avcodec_find_encoder(lossless ? AV_CODEC_ID_PCM_F32LE : AV_CODEC_ID_AAC);
}

const char* muxerName(bool lossless) { return lossless ? "matroska" : "mp4"; }

// Also frees a file whose set-up stopped halfway: the FFmpeg free functions used here accept null,
// and only `pb` needs the guard because it is reached through `format`. It must be closed before
// the context that holds it is freed. The temporary file itself is left to the caller.
void release(VideoFile* file) {
  if (file->format && file->format->pb) avio_closep(&file->format->pb);
  avformat_free_context(file->format);
  avcodec_free_context(&file->video);
  avcodec_free_context(&file->audio);
  sws_freeContext(file->scaler);
  av_frame_free(&file->picture);
  av_frame_free(&file->sound);
  av_packet_free(&file->packet);
  delete file;
}

// Sends one frame (nullptr: flush) and writes every packet the encoder returns.
bool encode(VideoFile* file, AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
  // The encoder may keep its own reference to the frame's buffer after this returns, which is why
  // the writers call av_frame_make_writable before filling a frame again.
  int result = avcodec_send_frame(codec, frame);
  if (result < 0) {
    *error = std::string("the ") + codec->codec->name + " encoder failed: " + avText(result);
    return false;
  }
  for (;;) {
    result = avcodec_receive_packet(codec, file->packet);
    // EAGAIN means the encoder wants more input before it gives another packet; EOF ends a flush.
    // Neither is a failure, and one frame may yield no packet or several.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
    if (result < 0) {
      *error = std::string("the ") + codec->codec->name + " encoder failed: " + avText(result);
      return false;
    }
    // The encoder counts in its own time base, but avformat_write_header may have given the stream
    // another. At 60 fps with a stream base of 1/15360, frame 2 becomes 512.
    av_packet_rescale_ts(file->packet, codec->time_base, stream->time_base);
    file->packet->stream_index = stream->index;
    result = av_interleaved_write_frame(file->format, file->packet);
    // Output is buffered, so a failed disk write can show up in pb->error although the call itself
    // returned success.
    if (result < 0 || file->format->pb->error < 0) {
      *error = "cannot write " + file->settings.path + ": " + avText(result < 0 ? result : file->format->pb->error);
      return false;
    }
  }
  return true;
}

// Opens the encoder, then adds its stream, then prepares the reusable picture and the converter
// that fills it. On failure the parts made so far stay in `file` for discardVideoFile to free.
bool openVideoStream(VideoFile* file, std::string* error) {
  const VideoFileSettings& s = file->settings;
  const AVCodec* codec = videoCodec(s.lossless);
  file->video = avcodec_alloc_context3(codec);
  AVCodecContext* c = file->video;
  c->width = s.width;
  c->height = s.height;
  c->time_base = AVRational{1, s.fps};
  c->framerate = AVRational{s.fps, 1};
  c->color_primaries = AVCOL_PRI_BT709;
  if (s.lossless) {
    // The window's RGB bytes as they are: FFV1 stores them without loss.
    c->pix_fmt = AV_PIX_FMT_BGR0;
    c->colorspace = AVCOL_SPC_RGB;
    c->color_range = AVCOL_RANGE_JPEG;
    c->color_trc = AVCOL_TRC_IEC61966_2_1;
    c->gop_size = 1;  // every frame a key frame: a master is cut and edited
    // Zero lets libavcodec choose the number of threads.
    c->thread_count = 0;
    av_opt_set_int(c->priv_data, "level", 3, 0);
    // Adds a checksum to each slice, so a decoder can detect damaged data.
    av_opt_set_int(c->priv_data, "slicecrc", 1, 0);
  } else {
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    c->color_trc = AVCOL_TRC_BT709;
    // Closed GOPs (x264's default, made explicit): a capture part refers to no
    // frame outside itself, so parts can be joined packet by packet.
    c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    av_opt_set(c->priv_data, "preset", "medium", 0);
    av_opt_set(c->priv_data, "crf", std::to_string(s.crf).c_str(), 0);
  }
  // Such containers keep the codec's headers once in the file header instead of in the packets.
  // The flag must be set before avcodec_open2, which produces those headers.
  if (file->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int result = avcodec_open2(c, codec, nullptr); result < 0) {
    *error = std::string("the ") + codec->name + " encoder could not be opened: " + avText(result);
    return false;
  }
  file->videoStream = avformat_new_stream(file->format, nullptr);
  // Done after the encoder is open, because opening it fills in the extradata that the container
  // header needs.
  avcodec_parameters_from_context(file->videoStream->codecpar, c);
  file->videoStream->time_base = c->time_base;
  file->videoStream->avg_frame_rate = c->framerate;

  file->picture = av_frame_alloc();
  file->picture->format = c->pix_fmt;
  file->picture->width = s.width;
  file->picture->height = s.height;
  av_frame_get_buffer(file->picture, 0);
  // Source and target have the same size, so pictures are not resized; the filter matters where
  // 4:2:0 output averages colour over neighbouring pixels.
  file->scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, c->pix_fmt,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!file->scaler) {
    *error = "no RGBA conversion to the encoder's pixel format";
    return false;
  }
  if (!s.lossless) {
    // Full-range RGB in, BT.709 limited-range YUV out, as the stream is tagged.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 and 0 after the tables mark full-range input and limited-range output: white at 255
    // becomes luma 235 and black becomes 16. The last three values leave brightness, contrast and
    // saturation unchanged, with 1 << 16 standing for 1.0 in fixed point.
    sws_setColorspaceDetails(file->scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  }
  return true;
}

// Takes the codec parameters, including the decoder's extradata, from the model's stream and opens
// no encoder. Packets passed to copyVideoPacket later must therefore fit those same parameters.
bool openCopiedStream(VideoFile* file, const VideoSource* model, std::string* error) {
  const AVStream* from = model->format->streams[model->stream];
  file->videoStream = avformat_new_stream(file->format, nullptr);
  if (!file->videoStream || avcodec_parameters_copy(file->videoStream->codecpar, from->codecpar) < 0) {
    *error = "out of memory for the picture stream";
    return false;
  }
  file->videoStream->codecpar->codec_tag = 0;  // the output container picks its own
  file->videoStream->time_base = AVRational{1, file->settings.fps};
  file->videoStream->avg_frame_rate = AVRational{file->settings.fps, 1};
  return true;
}

bool openAudioStream(VideoFile* file, std::string* error) {
  const VideoFileSettings& s = file->settings;
  const AVCodec* codec = audioCodec(s.lossless);
  file->audio = avcodec_alloc_context3(codec);
  AVCodecContext* c = file->audio;
  file->planarAudio = !s.lossless;
  // The AAC encoder takes each channel in its own plane, while float PCM takes left and right
  // interleaved in one; writeAudioFrames fills `sound` accordingly.
  c->sample_fmt = file->planarAudio ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
  c->sample_rate = s.audioRate;
  av_channel_layout_default(&c->ch_layout, 2);
  c->time_base = AVRational{1, s.audioRate};
  if (!s.lossless) c->bit_rate = kAacBitRate;
  if (file->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int result = avcodec_open2(c, codec, nullptr); result < 0) {
    *error = std::string("the ") + codec->name + " encoder could not be opened: " + avText(result);
    return false;
  }
  file->audioStream = avformat_new_stream(file->format, nullptr);
  avcodec_parameters_from_context(file->audioStream->codecpar, c);
  file->audioStream->time_base = c->time_base;

  file->audioFrameSize = c->frame_size > 0 ? c->frame_size : kPcmChunkFrames;
  file->sound = av_frame_alloc();
  file->sound->format = c->sample_fmt;
  file->sound->sample_rate = c->sample_rate;
  // Set to the full frame size before av_frame_get_buffer, which sizes the buffer from it.
  file->sound->nb_samples = file->audioFrameSize;
  av_channel_layout_copy(&file->sound->ch_layout, &c->ch_layout);
  av_frame_get_buffer(file->sound, 0);
  return true;
}

// Sends what has gathered in `sound`, stamped with the number of audio frames sent before it. With
// a frame size of 1024, 2500 audio frames go out at pts 0, 1024 and 2048, the last holding 452.
// Only finishVideoFile sends a short one: nb_samples stays lowered afterwards, and
// av_frame_make_writable would size a replacement buffer from it.
bool sendAudioFrame(VideoFile* file, std::string* error) {
  file->sound->nb_samples = file->audioFill;
  file->sound->pts = file->audioPts;
  file->audioPts += file->audioFill;
  file->audioFill = 0;
  return encode(file, file->audio, file->audioStream, file->sound, error);
}

}  // namespace

// Returns an empty string when everything is present, otherwise the first thing missing. It uses
// the same lookups as the opening functions, so both judge the same encoders and container.
std::string videoEncodersMissing(bool lossless) {
  if (!videoCodec(lossless)) return lossless ? "this FFmpeg has no FFV1 encoder" : "this FFmpeg has no libx264 encoder";
  if (!audioCodec(lossless))
    return lossless ? "this FFmpeg has no float PCM encoder" : "this FFmpeg has no AAC encoder";
  if (!av_guess_format(muxerName(lossless), nullptr, nullptr))
    return std::string("this FFmpeg has no ") + muxerName(lossless) + " muxer";
  return {};
}

namespace {

// The picture stream is encoded, or copied from `model` when it is given.
VideoFile* openFile(const VideoFileSettings& settings, const VideoSource* model, std::string* error) {
  // The encoders' statistics would mix with the progress line; errors are ours to report.
  av_log_set_level(AV_LOG_ERROR);
  auto* file = new VideoFile;
  file->settings = settings;
  if (std::string reason; !createOutputFile(settings.path, &file->output, &reason)) {
    *error = "cannot create " + settings.path + ": " + reason;
    // Nothing was created yet, so a plain delete is enough; later failures go through
    // discardVideoFile, which also removes the temporary file.
    delete file;
    return nullptr;
  }
  file->temporary = file->output.temporary;
  // MP4's index pass reopens the file by this name to read it back.
  file->descriptor = "/proc/self/fd/" + std::to_string(file->output.fd);
  avformat_alloc_output_context2(&file->format, nullptr, muxerName(settings.lossless), file->descriptor.c_str());
  file->packet = av_packet_alloc();
  // The picture stream is added first and so has index 0, with sound at index 1. Both streams and
  // the tags below must be in place before avformat_write_header.
  bool ok = file->format && (model ? openCopiedStream(file, model, error) : openVideoStream(file, error)) &&
            (!settings.audio || openAudioStream(file, error));
  if (ok)
    for (const auto& [key, value] : settings.tags) av_dict_set(&file->format->metadata, key.c_str(), value.c_str(), 0);
  if (ok) {
    if (int result = avio_open(&file->format->pb, file->descriptor.c_str(), AVIO_FLAG_WRITE); result < 0) {
      *error = "cannot create " + file->settings.path + ": " + avText(result);
      ok = false;
    }
  }
  if (ok) {
    AVDictionary* options = nullptr;
    // MP4 for delivery: the index goes to the front so playback can start at once.
    // MP4 writes keys of its own choosing (a capture part's) only when asked to.
    if (!settings.lossless)
      av_dict_set(&options, "movflags", settings.tags.empty() ? "+faststart" : "+faststart+use_metadata_tags", 0);
    const int result = avformat_write_header(file->format, &options);
    av_dict_free(&options);
    if (result < 0) {
      *error = "cannot write " + file->settings.path + ": " + avText(result);
      ok = false;
    }
  }
  if (!ok) {
    // Some steps fail without a message, such as allocating the container context. Text already in
    // `error` is kept.
    if (error->empty()) *error = "the video file could not be set up";
    discardVideoFile(file);
    return nullptr;
  }
  return file;
}

}  // namespace

VideoFile* openVideoFile(const VideoFileSettings& settings, std::string* error) {
  return openFile(settings, nullptr, error);
}

VideoFile* openCopyVideoFile(const VideoFileSettings& settings, const VideoSource* model, std::string* error) {
  return openFile(settings, model, error);
}

// Writes the source's current packet without re-encoding, moved by `frameOffset` whole frames. At
// 60 fps with both time bases 1/15360, pts 512 is frame 2; an offset of 600 makes it frame 602,
// written as 154112. The source keeps its own packet, since this takes a separate reference.
bool copyVideoPacket(VideoFile* file, const VideoSource* source, int64_t frameOffset, std::string* error) {
  const AVRational from = source->format->streams[source->stream]->time_base;
  const AVRational frames{1, file->settings.fps};
  av_packet_unref(file->packet);
  if (av_packet_ref(file->packet, source->packet) < 0) {
    *error = "out of memory for a picture";
    return false;
  }
  AVPacket* p = file->packet;
  // Source times -> frames -> the output stream's time base, each step exact for whole frames.
  if (p->pts != AV_NOPTS_VALUE)
    p->pts = av_rescale_q(av_rescale_q(p->pts, from, frames) + frameOffset, frames, file->videoStream->time_base);
  // Decode times move by the same offset as display times, which keeps the order and distance
  // between them where frames are reordered.
  if (p->dts != AV_NOPTS_VALUE)
    p->dts = av_rescale_q(av_rescale_q(p->dts, from, frames) + frameOffset, frames, file->videoStream->time_base);
  p->duration = av_rescale_q(1, frames, file->videoStream->time_base);
  p->stream_index = file->videoStream->index;
  // The byte position belonged to the source file and means nothing in this one; -1 marks it
  // unknown.
  p->pos = -1;
  const int result = av_interleaved_write_frame(file->format, p);
  if (result < 0 || file->format->pb->error < 0) {
    *error = "cannot write " + file->temporary + ": " + avText(result < 0 ? result : file->format->pb->error);
    return false;
  }
  return true;
}

// Needs a file whose pictures are encoded, and width * height * 4 bytes at `rgba`. At 1280x720 the
// last row starts at byte 3681280 and each step goes back 5120 bytes, so the picture is turned
// upright during the conversion.
bool writeVideoFrame(VideoFile* file, const uint8_t* rgba, std::string* error) {
  const int width = file->settings.width;
  const int height = file->settings.height;
  // An encoder that looks ahead may still hold the previous picture's buffer; writing into it
  // would change a frame not yet encoded.
  if (av_frame_make_writable(file->picture) < 0) {
    *error = "out of memory for a picture";
    return false;
  }
  // Rows arrive bottom first: start at the last row and step backwards.
  const uint8_t* source[1] = {rgba + static_cast<size_t>(height - 1) * width * 4};
  const int sourceStride[1] = {-width * 4};
  sws_scale(file->scaler, source, sourceStride, 0, height, file->picture->data, file->picture->linesize);
  // The time is the picture's number in units of 1/fps, so at 60 fps picture 90 is shown at 1.5
  // seconds, however long it took to render.
  file->picture->pts = file->videoPts++;
  return encode(file, file->video, file->videoStream, file->picture, error);
}

// Takes interleaved stereo, with `count` in left-right pairs, and needs a file opened with audio.
// Any block size is accepted: with a frame size of 1024 and 1000 pairs waiting, a block of 100
// gives 24 to complete and send the frame, and the other 76 start the next one.
bool writeAudioFrames(VideoFile* file, const float* frames, int64_t count, std::string* error) {
  while (count > 0) {
    // Checked only at the start of a frame: the encoder gets a reference when the frame is sent,
    // and a partly filled frame has not been sent since its last check.
    if (file->audioFill == 0 && av_frame_make_writable(file->sound) < 0) {
      *error = "out of memory for audio";
      return false;
    }
    const int take = static_cast<int>(std::min<int64_t>(count, file->audioFrameSize - file->audioFill));
    if (file->planarAudio) {
      auto* left = reinterpret_cast<float*>(file->sound->data[0]) + file->audioFill;
      auto* right = reinterpret_cast<float*>(file->sound->data[1]) + file->audioFill;
      for (int i = 0; i < take; ++i) {
        left[i] = frames[2 * i];
        right[i] = frames[2 * i + 1];
      }
    } else {
      std::memcpy(reinterpret_cast<float*>(file->sound->data[0]) + 2 * file->audioFill, frames,
                  static_cast<size_t>(take) * 2 * sizeof(float));
    }
    file->audioFill += take;
    frames += 2 * static_cast<size_t>(take);
    count -= take;
    if (file->audioFill == file->audioFrameSize && !sendAudioFrame(file, error)) return false;
  }
  return true;
}

// Frees `file` on every path, so the caller must not use or discard it afterwards. The order
// matters: the partial audio frame goes out before the null frame that ends its encoder, and both
// encoders are drained before the trailer, which completes the container.
bool finishVideoFile(VideoFile* file, std::string* error) {
  bool ok = !file->audio || ((file->audioFill == 0 || sendAudioFrame(file, error)) &&
                             encode(file, file->audio, file->audioStream, nullptr, error));
  ok = ok && (!file->video || encode(file, file->video, file->videoStream, nullptr, error));
  if (ok) {
    const int result = av_write_trailer(file->format);
    if (result < 0 || file->format->pb->error < 0) {
      *error = "cannot write " + file->settings.path + ": " + avText(result < 0 ? result : file->format->pb->error);
      ok = false;
    }
  }
  if (ok) {
    // Closing flushes the remaining buffered bytes, so a full disk may be noticed only here,
    // before the file gets its final name. It also sets `pb` to null, which keeps release from
    // closing it again.
    const int result = avio_closep(&file->format->pb);
    if (result < 0) {
      *error = "cannot write " + file->settings.path + ": " + avText(result);
      ok = false;
    }
  }
  if (ok && !commitOutputFile(&file->output, error)) {
    release(file);
    return false;
  }
  if (!ok) {
    discardVideoFile(file);
    return false;
  }
  release(file);
  return true;
}

void discardVideoFile(VideoFile* file) {
  // Copied out first because release deletes the struct, while the temporary file is discarded
  // only after FFmpeg has closed it.
  OutputFile output = file->output;
  release(file);
  discardOutputFile(&output);
}

}  // namespace platform
