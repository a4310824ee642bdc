// The anchor of scripts/measure-start: the least a program of this toolkit's kind does before its first
// frame. GLFW and a 3.3 core GL context, a window of the app's size, one cleared frame swapped, its time
// marked as the program marks its own (CARROWEN_FRAME_MARK_FILE); then it waits to be stopped.
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main() {
    if (glfwInit() != GLFW_TRUE) return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(1280, 820, "anchor", nullptr, nullptr);
    if (window == nullptr) return 1;
    glfwMakeContextCurrent(window);
    glClearColor(0.95f, 0.95f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    if (const char* path = std::getenv("CARROWEN_FRAME_MARK_FILE"); path != nullptr && *path != '\0') {
        if (std::FILE* file = std::fopen(path, "a")) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(file, "%lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fclose(file);
        }
    }
    while (!glfwWindowShouldClose(window))
        glfwWaitEvents();
    glfwTerminate();
    return 0;
}
