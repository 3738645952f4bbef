/*
 * Declares the OpenGL ES functions the renderer uses as a single list, and a struct of function
 * pointers generated from it. The struct expands the list to declare its members and Gl::load()
 * expands it again to look them up, so the two cannot drift apart. The pointers start out null, so
 * load() must have succeeded, with a context current, before one is called. GL_GLES_PROTOTYPES has
 * to be 0 before gl3.h is included: the header then leaves out its function prototypes but still
 * gives the types and constants, and no GL library needs to be linked for these calls.
 */
#pragma once

// Internal to the renderer: the GL ES 3.0 entry points it uses, loaded at run time.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace nm {

// An X-macro: the caller passes a macro `X`, which is applied to each row. The first column is the
// middle of the pointer type's name, the second the function's name without its "gl".
// X(BINDBUFFER, BindBuffer) thus stands for the type PFNGLBINDBUFFERPROC, the member BindBuffer
// and the symbol "glBindBuffer". To use another GL function, add a row here; no other declaration
// or lookup is needed. Each row but the last must end in a backslash, or the list is cut short
// there.
#define NM_GL_FUNCTIONS(X)                                                                         \
    X(ACTIVETEXTURE, ActiveTexture)                                                                \
    X(ATTACHSHADER, AttachShader)                                                                  \
    X(BINDBUFFER, BindBuffer)                                                                      \
    X(BINDFRAMEBUFFER, BindFramebuffer)                                                            \
    X(BINDTEXTURE, BindTexture)                                                                    \
    X(BINDVERTEXARRAY, BindVertexArray)                                                            \
    X(BLENDFUNCSEPARATE, BlendFuncSeparate)                                                        \
    X(BUFFERDATA, BufferData)                                                                      \
    X(BUFFERSUBDATA, BufferSubData)                                                                \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                                              \
    X(CLEAR, Clear)                                                                                \
    X(CLEARCOLOR, ClearColor)                                                                      \
    X(COMPILESHADER, CompileShader)                                                                \
    X(CREATEPROGRAM, CreateProgram)                                                                \
    X(CREATESHADER, CreateShader)                                                                  \
    X(CULLFACE, CullFace)                                                                          \
    X(DELETEBUFFERS, DeleteBuffers)                                                                \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)                                                      \
    X(DELETEPROGRAM, DeleteProgram)                                                                \
    X(DELETESHADER, DeleteShader)                                                                  \
    X(DELETETEXTURES, DeleteTextures)                                                              \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)                                                      \
    X(DEPTHFUNC, DepthFunc)                                                                        \
    X(DEPTHMASK, DepthMask)                                                                        \
    X(DETACHSHADER, DetachShader)                                                                  \
    X(DISABLE, Disable)                                                                            \
    X(DRAWARRAYS, DrawArrays)                                                                      \
    X(DRAWELEMENTS, DrawElements)                                                                  \
    X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)                                                \
    X(ENABLE, Enable)                                                                              \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)                                            \
    X(FINISH, Finish)                                                                              \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)                                                  \
    X(FRONTFACE, FrontFace)                                                                        \
    X(GENBUFFERS, GenBuffers)                                                                      \
    X(GENERATEMIPMAP, GenerateMipmap)                                                              \
    X(GENFRAMEBUFFERS, GenFramebuffers)                                                            \
    X(GENTEXTURES, GenTextures)                                                                    \
    X(GENVERTEXARRAYS, GenVertexArrays)                                                            \
    X(GETINTEGERV, GetIntegerv)                                                                    \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog)                                                        \
    X(GETPROGRAMIV, GetProgramiv)                                                                  \
    X(GETSHADERINFOLOG, GetShaderInfoLog)                                                          \
    X(GETSHADERIV, GetShaderiv)                                                                    \
    X(GETSTRING, GetString)                                                                        \
    X(GETUNIFORMLOCATION, GetUniformLocation)                                                      \
    X(LINKPROGRAM, LinkProgram)                                                                    \
    X(PIXELSTOREI, PixelStorei)                                                                    \
    X(READPIXELS, ReadPixels)                                                                      \
    X(RELEASESHADERCOMPILER, ReleaseShaderCompiler)                                                \
    X(SHADERSOURCE, ShaderSource)                                                                  \
    X(TEXIMAGE2D, TexImage2D)                                                                      \
    X(TEXPARAMETERI, TexParameteri)                                                                \
    X(TEXSUBIMAGE2D, TexSubImage2D)                                                                \
    X(UNIFORM1F, Uniform1f)                                                                        \
    X(UNIFORM1I, Uniform1i)                                                                        \
    X(UNIFORM2F, Uniform2f)                                                                        \
    X(UNIFORM3F, Uniform3f)                                                                        \
    X(UNIFORM4F, Uniform4f)                                                                        \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)                                                          \
    X(USEPROGRAM, UseProgram)                                                                      \
    X(VERTEXATTRIB4F, VertexAttrib4f)                                                              \
    X(VERTEXATTRIBDIVISOR, VertexAttribDivisor)                                                    \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)                                                    \
    X(VIEWPORT, Viewport)

// The function table; load() fills it from the current context or throws naming what is missing.
struct Gl {
// Turns a row into a member, for example `PFNGLBINDBUFFERPROC BindBuffer = nullptr;`. The
// semicolon belongs to this macro because the rows of the list have no separators. Both columns of
// a row must name the same function: load() casts the looked-up address to the member's type with
// reinterpret_cast, so neither the compiler nor the lookup would notice a valid type paired with
// the wrong function. A type that does not exist fails to compile here, while a misspelt function
// name compiles and only fails when load() runs.
#define NM_GL_MEMBER(upper, name) PFNGL##upper##PROC name = nullptr;
    // Every listed function is required, since load() throws for any it cannot find, so an
    // optional extension does not belong in the list. The helper macro is undefined straight after
    // use to keep it from leaking into files that include this header. NM_GL_FUNCTIONS has to stay
    // defined, because load() expands it in its own source file.
    NM_GL_FUNCTIONS(NM_GL_MEMBER)
#undef NM_GL_MEMBER

    void load();
};

} // namespace nm
