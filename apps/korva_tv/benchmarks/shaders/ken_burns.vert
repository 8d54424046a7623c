#version 440
// bench_slideshow: the Ken Burns motion done on the GPU. The quad stays where the item is; its corners
// are scaled about the centre and shifted sideways, and the texture is read over the cover crop.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float kenBurnsScale;
    float kenBurnsShift;
    vec2 boxSize;
    vec4 crop;
};
void main() {
    qt_TexCoord0 = crop.xy + qt_MultiTexCoord0 * crop.zw;
    vec2 centre = boxSize * 0.5;
    vec2 moved = (qt_Vertex.xy - centre) * kenBurnsScale + centre + vec2(kenBurnsShift, 0.0);
    gl_Position = qt_Matrix * vec4(moved, qt_Vertex.zw);
}
