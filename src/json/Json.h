// The whole JSON library in one include: the value model with its text forms, path lookup and
// typed access, the parser and its byte reader, the located diagnosis of broken text, the path
// tokenizer, and number text.
#pragma once

#include "json/JsonLayout.h"
#include "json/JsonNumber.h"
#include "json/JsonParseError.h"
#include "json/JsonParser.h"
#include "json/JsonPath.h"
#include "json/JsonPathText.h"
#include "json/JsonValue.h"
#include "json/JsonWalk.h"
