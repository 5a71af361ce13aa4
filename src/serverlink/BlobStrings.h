#pragma once
// The texts of BLOB transfer, server stream objects and server files: server commands, variable
// names and messages, each used letter for letter.

namespace fenrik::text {

// BLOB nodes and the server's BLOB routines.
inline constexpr char kBlobHeaderNode[] = "^BLOB(%d)";
inline constexpr char kBlobChunkNode[] = "^BLOB(%d,%d)";
inline constexpr char kLockResultVar[] = "LockResult(\"%s\")";
inline constexpr char kBlobLock[] = "l +%s:10 e  s %s=-1";
inline constexpr char kBlobUnlock[] = "l -%s";
inline constexpr char kCreateBlob[] = "$$CreateBLOB(\"%s\")";
inline constexpr char kReadBlobCompression[] = "$$ReadBLOBCompression(%d)";
inline constexpr char kDeleteBlob[] = "d DeleteBLOB(%d)";
inline constexpr char kClearBlob[] = "d ClearBLOB(%d,%d)";
inline constexpr char kAddBlobBlock[] = "d AddBLOBBlock(%d,\"%s\")";
inline constexpr char kNamedBlob[] = "$o(^BLOB(\"%s\",\"\"))";

// Server stream objects.
inline constexpr char kTempStreamVar[] = "TempStream";
inline constexpr char kStreamObjectSize[] = "s %s=$zobjref(\"%s\").Size";
inline constexpr char kStreamObjectRead[] = "$zobjref(\"%s\").Read(.%s)";

// Server files.
inline constexpr char kProjectClass[] = "%TarvProject";
inline constexpr char kGetFileNameByUrl[] = "##class(%s).GetFileNameByUrl(\"%s\")";
inline constexpr char kGetCSPApplications[] = "##class(%s).GetCSPApplications()";
inline constexpr char kGetCSPFiles[] = "##class(%s).GetCSPFiles(\"%s\")";
inline constexpr char kDirectoryExists[] = "##class(%%File).DirectoryExists(\"%s\")";
inline constexpr char kFileVar[] = "cspage";
inline constexpr char kNewVar[] = "n %s";
inline constexpr char kNewFile[] = "s %s=##class(%%File).%%New(\"%s\")";
inline constexpr char kFileExists[] = "%s.Exists(\"%s\")";
inline constexpr char kFileOpenRead[] = "d %s.Open(\"R\")";
inline constexpr char kFileAtEnd[] = "%s.AtEnd";
inline constexpr char kFileRead[] = "%s.Read(%d)";
inline constexpr char kFileClose[] = "d %s.Close()";
inline constexpr char kFileRelease[] = "d %s.%%Close()";
// Writing asks for the results: Open answers 1 on success, and the error text of Write's status
// is empty when the write succeeded.
inline constexpr char kFileOpenWrite[] = "%s.Open(\"WN\")";
inline constexpr char kFileWrite[] = "$System.Status.GetErrorText(%s.Write(\"%s\"))";
inline constexpr char kLineEnd[] = "\r\n";

// Messages.
inline constexpr char kBlobDamaged[] = "The compressed data of BLOB %d is damaged: %s";
inline constexpr char kBlobTruncated[] = "the data ends before the compressed stream does";
inline constexpr char kBlobNotCreated[] = "The server did not create a BLOB named \"%s\".";
inline constexpr char kStreamObjectEnded[] =
    "The server stream %s returned nothing after %d of its %d characters.";
inline constexpr char kStreamNotWritten[] = "The data could not be written to the stream: %s";
inline constexpr char kStreamNotRead[] = "The data could not be read from the stream: %s";
inline constexpr char kFileNotOpened[] = "The server could not open the file %s for writing.";

} // namespace fenrik::text
