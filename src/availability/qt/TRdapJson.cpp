/*
 * Turns RDAP JSON text into the server registry's services and the few fields of an answer body,
 * using Qt's JSON parser. Both parsers read the text through Document and collect string lists
 * with Texts. The bootstrap parser throws when there is no top-level object with a "services"
 * array, and passes over malformed entries. The object parser returns nullopt only when the text
 * is not a JSON object; otherwise it fills whatever fields it finds and leaves the rest empty.
 */
#include "availability/qt/TRdapJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "util/ENorvaleError.h"
#include "util/qt/TQtText.h"

namespace norvale {

namespace {
// fromRawData borrows the view's bytes without copying them, which works because fromJson has read
// them all before it returns; text that is not valid JSON gives a null document, which the callers
// see as not an object.
QJsonDocument Document(std::string_view json) {
    return QJsonDocument::fromJson(
        QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())));
}

// A value that is not an array gives an empty list, and items that are not strings are dropped:
// ["a", 1, "b"] gives {"a", "b"}.
std::vector<std::string> Texts(const QJsonValue& value) {
    std::vector<std::string> texts;
    for (const QJsonValue& item : value.toArray())
        if (item.isString())
            texts.push_back(FromQ(item.toString()));
    return texts;
}
}  // namespace

std::vector<TRdapService> ParseRdapBootstrap(std::string_view json) {
    const QJsonDocument document = Document(json);
    // object() of a non-object document is empty, so services is undefined and the check below
    // catches both cases with one error.
    const QJsonValue services = document.object().value(QStringLiteral("services"));
    if (!document.isObject() || !services.isArray())
        throw ENorvaleError("The RDAP bootstrap is not a registry of RDAP servers.");
    std::vector<TRdapService> parsed;
    for (const QJsonValue& entry : services.toArray()) {
        const QJsonArray pair = entry.toArray();
        // Each entry must be exactly [[suffix, ...], [url, ...]]; a bad entry is skipped rather
        // than making the whole registry fail.
        if (pair.size() != 2 || !pair[0].isArray() || !pair[1].isArray())
            continue;
        parsed.push_back({Texts(pair[0]), Texts(pair[1])});
    }
    return parsed;
}

std::optional<TRdapObject> ParseRdapObject(std::string_view json) {
    const QJsonDocument document = Document(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    TRdapObject parsed;
    QJsonValue objectClass = object.value(QStringLiteral("objectClassName"));
    // Falls back when "objectClassName" is missing or is not a string; if neither key holds a
    // string, toString gives an empty class.
    if (!objectClass.isString())
        objectClass = object.value(QStringLiteral("objectClass"));
    parsed.ObjectClass = FromQ(objectClass.toString());
    parsed.Status = Texts(object.value(QStringLiteral("status")));
    for (const QJsonValue& event : object.value(QStringLiteral("events")).toArray()) {
        const QJsonObject e = event.toObject();
        // Only the first "expiration" event is kept; one without an "eventDate" string gives an
        // empty Expiration.
        if (e.value(QStringLiteral("eventAction")).toString() == QStringLiteral("expiration")) {
            parsed.Expiration = FromQ(e.value(QStringLiteral("eventDate")).toString());
            break;
        }
    }
    return parsed;
}

}  // namespace norvale
