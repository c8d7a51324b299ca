// SPDX-License-Identifier: MIT
// Brings a custom resource item (a document, a picture, a text) out of the program's resources
// into a file, because the controls that show documents load them from a file. The file is a
// fresh "~rs" temporary file unless the caller names one; file names are in Windows form.
//
// The class keeps nothing between calls: create one per use.
#pragma once

#include <QPixmap>
#include <QString>
#include <cstdint>

namespace vx {

class clsLoadCustomResource {
public:
    // Error numbers of the failures (the results of SaveResItemToDisk).
    enum : std::int32_t {
        ErrBadFileName = 52,       // no file name (no temporary file could be made)
        ErrDeviceIO = 57,          // the file could not be written
        ErrDiskFull = 61,          // no room left for it
        ErrPathFileAccess = 75,    // the file cannot be opened for writing
        ErrPathNotFound = 76,      // its folder does not exist
        ErrResourceNotFound = 326, // no item of that id and type name
    };

    // An id outside the 16-bit range raises VbError 6 "Overflow" to the caller in each loader.
    //
    // Writes the item to the file (TempFile, or a new temporary file), loads it as a picture and
    // deletes the file. A null picture when the item could not be written or is no picture.
    QPixmap LoadPictureResource(std::int32_t ResourceID, const QString& sResourceType,
                                const QString& TempFile = QString());
    // Writes the item to the file (TempFile, or a new temporary file) and returns that file's name;
    // the caller loads and deletes it. The empty text when the item could not be written.
    QString LoadRTFResource(std::int32_t ResourceID, const QString& sResourceType,
                            const QString& TempFile = QString());
    // As LoadRTFResource, then reads the file as text, deletes it and returns the text. When the item
    // could not be written it says so in a message box and returns the empty text.
    QString LoadTextResourceString(std::int32_t ResourceID, const QString& sResourceType,
                                   const QString& TempFile = QString());
    // The same as LoadRTFResource.
    QString LoadTextResourceName(std::int32_t ResourceID, const QString& sResourceType,
                                 const QString& TempFile = QString());

    // Writes the item's bytes at the start of the file (created when missing, not cut short when
    // longer). 0 on success, else the error number of the failure.
    std::int32_t SaveResItemToDisk(std::int16_t iResourceNum, const QString& sResourceType,
                                   const QString& sDestFileName);
    // Makes a unique, empty temporary file prefix + four hex digits + ".tmp" in strDestPath (the
    // system's temporary folder when empty) and puts its name into lpTempFilename. With wUnique not 0
    // the name is made from that number and no file is created. False when no name could be made.
    bool GetTempFile(const QString& strDestPath, const QString& lpPrefixString, std::int16_t wUnique,
                     QString& lpTempFilename);
    // The part of the text before its first NUL character.
    static QString StripTerminator(const QString& strString);

private:
    QString writeItem(std::int32_t id, const QString& type, const QString& tempFile, std::int32_t& result);
};

} // namespace vx
