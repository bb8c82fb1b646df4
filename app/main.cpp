/*
 * Builds the application object and returns the status Programa ends with.
 */
#include "app/programa.h"
#include "core/principal/nvaplicacao.h"

int main(int argc, char* argv[])
{
    nvx::core::NvAplicacao app(argc, argv);
    return nvx::Programa(app);
}
