// The OpenGL entry points the program uses, as a table of function pointers
// fetched by name once a context is current (no loader library). The player
// and tests call GL only through `gl`; this header needs no system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLchar = char;
using GLbitfield = unsigned int;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;
using GLuint64 = uint64_t;
using GLsync = struct GLsyncObject*;

// Constants used by the program (values from the OpenGL registry).
inline constexpr GLenum GL_NO_ERROR = 0;
// Zero, the value GL takes as false in a GLboolean argument such as transpose of UniformMatrix4fv.
inline constexpr GLenum GL_FALSE_ = 0;
// A GetError result after which the GL state is undefined, apart from the error flags.
inline constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;
// Four bytes per component, so an RGBA pixel takes 16 bytes in client memory.
inline constexpr GLenum GL_FLOAT = 0x1406;
// One byte per component; with GL_RGBA a pixel takes 4 bytes, the size frameBytes counts on.
inline constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum GL_RGBA = 0x1908;
// At 3 bytes per pixel a row of 5 pixels has 15 bytes, which the default pack alignment of 4 would
// pad to 16.
inline constexpr GLenum GL_RGB = 0x1907;
// Components are clamped to 0..1 and stored in steps of 1/255.
inline constexpr GLenum GL_RGBA8 = 0x8058;
// Stored as floats, so values outside 0..1 survive.
inline constexpr GLenum GL_RGBA32F = 0x8814;
inline constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// The initial value uses mipmaps, so a texture given only level 0 normally counts as incomplete
// until this becomes GL_LINEAR or GL_NEAREST.
inline constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
// GL_LINEAR is the initial value, and mipmapped filters are rejected here.
inline constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
// Set separately from the T direction; both start as GL_REPEAT.
inline constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
// Blends neighbouring texels; at an edge the wrap mode decides what lies outside.
inline constexpr GLenum GL_LINEAR = 0x2601;
inline constexpr GLenum GL_NEAREST = 0x2600;
// A compatibility-profile mode: with linear filtering, the border color mixes in at the edges.
inline constexpr GLenum GL_CLAMP = 0x2900;
// Keeps samples at or inside the centers of the edge texels, so the border color does not enter.
inline constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
// Drops the integer part of a coordinate: 1.25 samples where 0.25 does, and -0.25 where 0.75 does.
inline constexpr GLenum GL_REPEAT = 0x2901;
// A stage for CreateShaderProgramv, which compiles and links in one call.
inline constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
// Must be queried even when CreateShaderProgramv gave a nonzero program, because linking can still
// have failed.
inline constexpr GLenum GL_LINK_STATUS = 0x8B82;
// Counts the terminating null, and is 0 when there is no log.
inline constexpr GLenum GL_INFO_LOG_LENGTH = 0x8B84;
// Binding this target replaces both the draw and the read framebuffer.
inline constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
// Binds only the source of ReadPixels; requestPixels uses it, so the draw framebuffer stays bound.
inline constexpr GLenum GL_READ_FRAMEBUFFER = 0x8CA8;
// Can be attached and drawn into, but not sampled like a texture.
inline constexpr GLenum GL_RENDERBUFFER = 0x8D41;
// Other nonzero results mean incomplete and 0 means an error, so compare with this value.
inline constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
// Attachment i is this value plus i: the third is 0x8CE2.
inline constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
// ActiveTexture takes this value plus the unit, 0x84C3 for unit 3, while a sampler uniform takes
// the plain 3.
inline constexpr GLenum GL_TEXTURE0 = 0x84C0;
// While enabled it limits Clear as well as drawing.
inline constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
// Row alignment for pixels GL writes to memory; it starts at 4, so tightly packed rows need 1.
inline constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
// The counterpart for pixels GL reads, as in TexImage2D; setting one leaves the other alone.
inline constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum GL_VERSION = 0x1F02;
inline constexpr GLenum GL_RENDERER = 0x1F01;
// GetIntegerv writes four values for this (x, y, width, height), so the array must hold four.
inline constexpr GLenum GL_VIEWPORT = 0x0BA2;
inline constexpr GLenum GL_CURRENT_PROGRAM = 0x8B8D;
// Reports the draw binding; the read binding has a query name of its own.
inline constexpr GLenum GL_FRAMEBUFFER_BINDING = 0x8CA6;
inline constexpr GLenum GL_COLOR_BUFFER_BIT = 0x4000;
// Belongs to one mipmap level, so it is read with GetTexLevelParameteriv, not GetTexParameteriv.
inline constexpr GLenum GL_TEXTURE_WIDTH = 0x1000;
inline constexpr GLenum GL_TEXTURE_HEIGHT = 0x1001;
// While a buffer is bound here, the pixels argument of ReadPixels and GetTexImage is a byte offset
// into it, not an address.
inline constexpr GLenum GL_PIXEL_PACK_BUFFER = 0x88EB;
// A hint that GL writes the data and the program reads it back; it does not restrict access.
inline constexpr GLenum GL_STREAM_READ = 0x88E1;
inline constexpr GLbitfield GL_MAP_READ_BIT = 0x0001;
// The one condition FenceSync accepts, with flags of 0.
inline constexpr GLenum GL_SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
// Flushes before waiting, so that a fence still queued in the current context can signal.
inline constexpr GLbitfield GL_SYNC_FLUSH_COMMANDS_BIT = 0x0001;
// The fence had signaled before the call; nothing was waited for.
inline constexpr GLenum GL_ALREADY_SIGNALED = 0x911A;
// The fence signaled during the wait, a success like GL_ALREADY_SIGNALED.
inline constexpr GLenum GL_CONDITION_SATISFIED = 0x911C;
// Not a failure: the same fence can be waited on again, as collectPixels does.
inline constexpr GLenum GL_TIMEOUT_EXPIRED = 0x911B;

// One line per entry point: return type, name without the "gl" prefix, and
// parameter list. The table is fetched by the names "gl" + name.
// clang-format off
#define DEMO_GL_FUNCTIONS(X)                                                                   \
  X(GLuint, CreateShaderProgramv, (GLenum type, GLsizei count, const GLchar* const* strings)) \
  X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers))                                 \
  X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                        \
  X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                               \
  X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
  X(GLenum, CheckFramebufferStatus, (GLenum target))                                          \
  X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers))                               \
  X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer))                             \
  X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
  X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbtarget, GLuint renderbuffer)) \
  X(void, UseProgram, (GLuint program))                                                       \
  X(void, DeleteProgram, (GLuint program))                                                    \
  X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params))                        \
  X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log)) \
  X(void, DrawBuffers, (GLsizei n, const GLenum* bufs))                                       \
  X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                          \
  X(void, GetUniformfv, (GLuint program, GLint location, GLfloat* params))                     \
  X(void, Uniform1f, (GLint location, GLfloat v0))                                            \
  X(void, Uniform2f, (GLint location, GLfloat v0, GLfloat v1))                                \
  X(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))        \
  X(void, Uniform1i, (GLint location, GLint v0))                                              \
  X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value))                  \
  X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value))                  \
  X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value))                  \
  X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value))                  \
  X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)) \
  X(void, ActiveTexture, (GLenum texture))                                                    \
  X(void, GenTextures, (GLsizei n, GLuint* textures))                                         \
  X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                \
  X(void, BindTexture, (GLenum target, GLuint texture))                                       \
  X(void, TexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)) \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                          \
  X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint* params))                  \
  X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* params)) \
  X(void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels)) \
  X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                        \
  X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                         \
  X(void, Enable, (GLenum cap))                                                               \
  X(void, Disable, (GLenum cap))                                                              \
  X(void, Recti, (GLint x1, GLint y1, GLint x2, GLint y2))                                    \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
  X(void, ReadBuffer, (GLenum mode))                                                          \
  X(void, PixelStorei, (GLenum pname, GLint param))                                           \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                           \
  X(void, Clear, (GLbitfield mask))                                                           \
  X(void, GetIntegerv, (GLenum pname, GLint* data))                                           \
  X(const GLubyte*, GetString, (GLenum name))                                                 \
  X(GLenum, GetError, ())                                                                     \
  X(void, Flush, ())                                                                          \
  X(void, Finish, ())                                                                         \
  X(void, GenBuffers, (GLsizei n, GLuint* buffers))                                           \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                  \
  X(void, BindBuffer, (GLenum target, GLuint buffer))                                         \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))       \
  X(void*, MapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)) \
  X(GLboolean, UnmapBuffer, (GLenum target))                                                  \
  X(GLsync, FenceSync, (GLenum condition, GLbitfield flags))                                  \
  X(GLenum, ClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))                \
  X(void, DeleteSync, (GLsync sync))
// clang-format on

struct GlFunctions {
// X(void, Flush, ()) becomes void (*Flush)() = nullptr, so no member may be called before loading
// succeeds.
#define DEMO_GL_MEMBER(ret, name, params) ret(*name) params = nullptr;
  // Members and fetched names expand from one table, so a new entry point needs just one new line
  // there.
  DEMO_GL_FUNCTIONS(DEMO_GL_MEMBER)
#undef DEMO_GL_MEMBER
};

// Filled by the display layer once a context is current.
extern GlFunctions gl;

// Fills `gl` through getProc("glName"); on a missing entry point returns
// false and names it in *missing.
bool loadGlFunctions(void* (*getProc)(const char* name), std::string* missing);

}  // namespace platform
