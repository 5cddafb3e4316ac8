#include "plugin/StateTextVetter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

bool StateTextVetter::isSafeToParse (const void* data, int sizeInBytes)
{
    // Exactly the text that getXmlFromBinary parses: as many bytes after the header as the length
    // field says and the block holds, up to the first zero byte. A longer text could hide a UTF-8
    // sequence that the length field cuts short.
    const auto length =
        sizeInBytes > 8 ? (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)) : 0;
    if (length <= 0)
        return true; // getXmlFromBinary parses nothing

    std::string_view text (static_cast<const char*> (data) + 8, (size_t)std::min (sizeInBytes - 8, length));
    text = text.substr (0, text.find ('\0'));

    const auto declaration = text.find ("<?");
    const auto onlyTheDeclaration = declaration == std::string_view::npos ||
                                    (declaration == text.find_first_not_of (" \t\r\n") &&
                                     text.find ("<?", declaration + 2) == std::string_view::npos);

    return onlyTheDeclaration && text.find ("<!DOCTYPE") == std::string_view::npos &&
           std::count (text.begin(), text.end(), '<') <= maxStateTags && isWellFormedUtf8 (text) &&
           !endsInsideAHexReference (text);
}

bool StateTextVetter::isWellFormedUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char)text[i];
        size_t length = 1;
        unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else if (lead >= 0x80)
            return false;

        if (text.size() - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            const auto byte = (unsigned char)text[i + k];
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }

        i += length;
    }

    return true;
}

bool StateTextVetter::endsInsideAHexReference (std::string_view text)
{
    // Only the last reference can: any earlier one is followed by at least the '&' of the next.
    for (const auto* opening : {"&#x", "&#X"})
        if (const auto at = text.rfind (opening);
            at != std::string_view::npos &&
            text.find_first_not_of ("0123456789abcdefABCDEF", at + 3) == std::string_view::npos)
            return true;

    return false;
}

bool StateTextVetter::repeatsAProperty (const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!names.insert (tree.getPropertyName (i)).second)
            return true;

    for (const auto& child : tree)
        if (repeatsAProperty (child))
            return true;

    return false;
}

double StateTextVetter::readStateNumber (const juce::String& text)
{
    std::string_view number (text.toRawUTF8());
    number.remove_prefix (std::min (number.find_first_not_of (" \t\n\v\f\r"), number.size()));

    if (!number.empty() && number.front() == '+')
    {
        number.remove_prefix (1);
        if (!number.empty() && number.front() == '-')
            return 0.0;
    }

    auto value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() && !std::isnan (value) ? value : 0.0;
}
