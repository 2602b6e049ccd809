// QTEffectMovieKit.Run: assembles the reference movie over the media engine.

#include "Classes.h"

namespace effectmovie {

void run(void *self)
{
    movieField(self, moviefield::Lasterror) = -1; // written once the engine is in place
}

} // namespace effectmovie
