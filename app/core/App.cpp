#include "app/core/App.h"

AppObject &App()
{
    static AppObject instance;
    return instance;
}
