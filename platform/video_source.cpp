// The picture stream of a file read through libavformat, packet by packet:
// times are turned into frame numbers with the stream's own time base.
#include "platform/video_source.h"

#include <cctype>

#include "platform/video_source_data.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace platform {
namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

VideoSource* openVideoSource(const std::string& path, VideoSourceInfo* info, std::string* error) {
  av_log_set_level(AV_LOG_QUIET);  // a damaged file is reported by our own line
  auto* source = new VideoSource;
  source->path = path;
  *info = VideoSourceInfo{};
  int result = avformat_open_input(&source->format, path.c_str(), nullptr, nullptr);
  // The header may lack sizes or rates, so libavformat reads ahead here; the packets it looks at
  // are kept and still come out of av_read_frame.
  if (result >= 0) result = avformat_find_stream_info(source->format, nullptr);
  if (result < 0) {
    *error = "not a video file: " + avText(result);
    // A failed avformat_open_input leaves the context null, a failed stream search leaves it open;
    // closeVideoSource handles both.
    closeVideoSource(source);
    return nullptr;
  }
  for (unsigned i = 0; i < source->format->nb_streams; ++i) {
    const AVCodecParameters* p = source->format->streams[i]->codecpar;
    // The first picture stream wins; the loop goes on since an audio stream may follow it.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && source->stream < 0) source->stream = static_cast<int>(i);
    if (p->codec_type == AVMEDIA_TYPE_AUDIO) info->hasAudio = true;
  }
  if (source->stream < 0) {
    *error = "holds no picture stream";
    closeVideoSource(source);
    return nullptr;
  }
  const AVStream* stream = source->format->streams[source->stream];
  const AVCodecParameters* p = stream->codecpar;
  info->codec = avcodec_get_name(p->codec_id);
  info->width = p->width;
  info->height = p->height;
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  // 60/1 gives 60, while 30000/1001 leaves a remainder and gives 0.
  info->fps = rate.den > 0 && rate.num % rate.den == 0 ? rate.num / rate.den : 0;
  if (p->extradata) info->codecSetup.assign(reinterpret_cast<const char*>(p->extradata), p->extradata_size);
  const AVDictionaryEntry* tag = nullptr;
  // Handing back the previous entry makes the search continue behind it, until null ends the loop.
  while ((tag = av_dict_get(source->format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
    info->tags.emplace_back(lowerCase(tag->key), tag->value);
  source->packet = av_packet_alloc();
  return source;
}

int readVideoPacket(VideoSource* source, int fps, VideoPacketInfo* packet, std::string* error) {
  for (;;) {
    // Releases the previous packet's data, so a packet returned to the caller can be copied only
    // until the next call.
    av_packet_unref(source->packet);
    const int result = av_read_frame(source->format, source->packet);
    if (result == AVERROR_EOF) return 0;
    if (result < 0) {
      *error = "cannot be read: " + avText(result);
      return -1;
    }
    if (source->packet->stream_index != source->stream) continue;
    const AVStream* stream = source->format->streams[source->stream];
    // The decoding time stands in where the container gives no presentation time.
    const int64_t pts = source->packet->pts != AV_NOPTS_VALUE ? source->packet->pts : source->packet->dts;
    if (pts == AV_NOPTS_VALUE) {
      *error = "has a picture without a time";
      return -1;
    }
    // Rounds to the nearest frame, which absorbs coarse container times: with a 1/1000 s time base
    // at 60 fps, 17 becomes 1.02, so frame 1, and 33 becomes 1.98, so frame 2.
    packet->frame = av_rescale_q(pts, stream->time_base, AVRational{1, fps});
    packet->key = (source->packet->flags & AV_PKT_FLAG_KEY) != 0;
    return 1;
  }
}

int64_t videoSourceBytesRead(const VideoSource* source) {
  return source->format && source->format->pb ? avio_tell(source->format->pb) : 0;
}

void closeVideoSource(VideoSource* source) {
  if (!source) return;
  // Both calls accept a null pointer, so a source that failed half-way through opening can be
  // closed here too.
  av_packet_free(&source->packet);
  avformat_close_input(&source->format);
  delete source;
}

}  // namespace platform
