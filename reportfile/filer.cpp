#include "reportfile/filer.h"

TfrxFiler::~TfrxFiler() = default;
