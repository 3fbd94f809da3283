#include "StateXml.h"

#include <algorithm>

namespace halvo
{
namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int headerBytes = 8;
constexpr int deepestNesting = 4;

bool isContinuation(juce::uint8 byte)
{
    return (byte & 0xc0) == 0x80;
}

// A cursor over the state text with the few productions a state needs.
class Reader
{
public:
    Reader(const char* begin, const char* end) : p(begin), last(end) {}

    bool atEnd() const { return p == last; }

    void skipSpace()
    {
        while (p != last && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    bool take(char c)
    {
        if (p == last || *p != c)
            return false;
        ++p;
        return true;
    }

    bool take(const char* text)
    {
        const char* q = p;
        for (; *text != 0; ++text, ++q)
            if (q == last || *q != *text)
                return false;
        p = q;
        return true;
    }

    // <?xml ... ?>
    bool skipDeclaration()
    {
        if (!take("<?xml"))
            return true;
        for (; p != last; ++p)
            if (*p == '?' && p + 1 != last && p[1] == '>')
            {
                p += 2;
                return true;
            }
        return false;
    }

    juce::String name()
    {
        const char* start = p;
        while (p != last
               && (juce::CharacterFunctions::isLetterOrDigit(*p) || *p == '_' || *p == ':' || *p == '-' || *p == '.'))
            ++p;
        if (p == start || juce::CharacterFunctions::isDigit(*start) || *start == '-' || *start == '.')
            return {};
        return juce::String(start, static_cast<size_t>(p - start));
    }

    // A quoted attribute value with the five named entities and numeric character references.
    bool value(juce::String& result)
    {
        if (p == last || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        juce::MemoryOutputStream text;
        while (p != last && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p != '&')
            {
                text.writeByte(*p++);
                continue;
            }
            ++p;
            juce::juce_wchar character = 0;
            if (take("lt;"))
                character = '<';
            else if (take("gt;"))
                character = '>';
            else if (take("amp;"))
                character = '&';
            else if (take("quot;"))
                character = '"';
            else if (take("apos;"))
                character = '\'';
            else if (!reference(character))
                return false;
            char utf8[8] = {};
            const auto length = juce::CharPointer_UTF8::getBytesRequiredFor(character);
            juce::CharPointer_UTF8(utf8).write(character);
            text.write(utf8, length);
        }
        if (!take(quote))
            return false;
        result = juce::String::fromUTF8(static_cast<const char*>(text.getData()), static_cast<int>(text.getDataSize()));
        return true;
    }

private:
    // &#N; or &#xH;, a code point that is a legal XML character.
    bool reference(juce::juce_wchar& character)
    {
        if (!take('#'))
            return false;
        const bool hex = take('x');
        juce::uint32 code = 0;
        int digits = 0;
        for (; p != last && *p != ';'; ++p, ++digits)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(*p));
            if (digit < 0 || (!hex && digit > 9) || digits >= 7)
                return false;
            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32>(digit);
        }
        if (digits == 0 || !take(';') || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        character = static_cast<juce::juce_wchar>(code);
        return true;
    }

    const char* p;
    const char* last;
};

std::unique_ptr<juce::XmlElement> readElement(Reader& reader, int depth)
{
    if (depth > deepestNesting || !reader.take('<'))
        return nullptr;
    const auto tag = reader.name();
    if (tag.isEmpty())
        return nullptr;
    auto element = std::make_unique<juce::XmlElement>(tag);

    for (;;)
    {
        reader.skipSpace();
        if (reader.take("/>"))
            return element;
        if (reader.take('>'))
            break;
        const auto attribute = reader.name();
        reader.skipSpace();
        if (attribute.isEmpty() || !reader.take('='))
            return nullptr;
        reader.skipSpace();
        juce::String value;
        if (!reader.value(value) || element->hasAttribute(attribute))
            return nullptr;
        element->setAttribute(juce::Identifier(attribute), value);
    }

    for (;;)
    {
        reader.skipSpace();
        if (reader.take("</"))
        {
            if (reader.name() != tag)
                return nullptr;
            reader.skipSpace();
            return reader.take('>') ? std::move(element) : nullptr;
        }
        auto child = readElement(reader, depth + 1);
        if (child == nullptr)
            return nullptr;
        element->addChildElement(child.release());
    }
}
} // namespace

bool isWellFormedUtf8(const juce::uint8* bytes, std::size_t size)
{
    std::size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const juce::uint8 lead = bytes[i];
        std::size_t extra = 0;
        juce::uint8 low = 0x80;
        juce::uint8 high = 0xbf;
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
            high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf; // nothing above U+10FFFF
        }
        else
            return false;

        if (extra > 0)
        {
            if (i + extra >= size)
                return false;
            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return false;
            for (std::size_t k = 2; k <= extra; ++k)
                if (!isContinuation(bytes[i + k]))
                    return false;
        }
        i += extra + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return nullptr;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateMagic)
        return nullptr;
    const auto textLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (textLength <= 0)
        return nullptr;
    auto textBytes = static_cast<std::size_t>(std::min(sizeInBytes - headerBytes, textLength));
    const auto* text = reinterpret_cast<const char*>(bytes + headerBytes);
    if (!isWellFormedUtf8(bytes + headerBytes, textBytes))
        return nullptr;
    textBytes = static_cast<std::size_t>(std::find(text, text + textBytes, '\0') - text);

    Reader reader(text, text + textBytes);
    reader.skipSpace();
    if (!reader.skipDeclaration())
        return nullptr;
    reader.skipSpace();
    auto root = readElement(reader, 0);
    reader.skipSpace();
    return reader.atEnd() ? std::move(root) : nullptr;
}
} // namespace halvo
